"""Making the benchmarks' file areas and measuring a program's run on one.

The areas come from quarnel_make_area, each run goes through
quarnel_measure, which times it and takes the kernel's accounting of the
finished child (wait4). run_bench.py, compare_builds.py and compare_modes.py
share them. Setting PIN to a CPU pins every run to it (taskset).
"""

import os
import subprocess
import sys
import time

MIB = 1024 * 1024
# Disk use per record, generously: DESCRIPT.ION, FILES.BBS, the floor's copy,
# the transcript and the directory entry.
BYTES_PER_RECORD = 600
INODE_MARGIN = 10000

# The CPU that every run is pinned to, or "" for none.
PIN = ""


class Tools:
    def __init__(self, build):
        build = os.path.abspath(build)
        self.quarnel = os.path.join(build, "quarnel")
        self.floor = os.path.join(build, "bench", "quarnel_floor")
        self.make_area = os.path.join(build, "bench", "quarnel_make_area")
        self.measure = os.path.join(build, "bench", "quarnel_measure")
        for path in (self.quarnel, self.floor, self.make_area, self.measure):
            if not os.access(path, os.X_OK):
                sys.exit(f"run_bench: {path} is missing; build with -DQUARNEL_BENCH=ON (make bench)")


class Measured:
    def __init__(self, seconds, max_rss, user, system, code):
        self.seconds = seconds
        self.max_rss = max_rss  # bytes
        self.user = user
        self.system = system
        self.code = code


def run_once(tools, argv, cwd, stdout_path):
    """Runs argv in cwd, stdin from /dev/null and stdout to a file, through
    the small launcher that times it and takes its wait4 accounting."""
    pinned = ["taskset", "-c", PIN] if PIN else []
    report = subprocess.run(pinned + [tools.measure, cwd, stdout_path] + argv,
                            check=True, capture_output=True, text=True).stdout
    values = dict(item.split("=") for item in report.split())
    return Measured(float(values["seconds"]), int(values["maxrss_kib"]) * 1024,
                    float(values["user"]), float(values["system"]), int(values["status"]))


def make_area(tools, root, name, files, records, mixed_case=False, crafted=False):
    """Makes an area under root; returns its path and the generator's counts."""
    area = os.path.join(root, name)
    os.mkdir(area)
    started = time.perf_counter()
    options = ["--crafted"] if crafted else ["--mixed-case"] if mixed_case else []
    output = subprocess.run([tools.make_area, *options, area, str(files), str(records)],
                            check=True, capture_output=True, text=True).stdout
    counts = {key: int(value) for key, value in
              (item.split("=") for item in output.split())}
    counts["seconds"] = time.perf_counter() - started
    return area, counts


def count_lines(path):
    with open(path, "rb") as file:
        return sum(chunk.count(b"\n") for chunk in iter(lambda: file.read(1 << 20), b""))


def check_outputs(area, counts, with_floor=True):
    """The program's and the floor's outputs agree with what the area holds."""
    problems = []
    for name in ("FILESBBS.ERR", "FLOOR.ERR") if with_floor else ("FILESBBS.ERR",):
        found = count_lines(os.path.join(area, name))
        if found != counts["missing"]:
            problems.append(f"{name} has {found} lines, {counts['missing']} files are missing")
    listing = count_lines(os.path.join(area, "FILES.BBS"))
    if listing < counts["records"] - counts["missing"]:
        problems.append(f"FILES.BBS has only {listing} lines")
    return problems, listing


def room_for(root, records):
    """Whether the temporary file system holds an area of this many records."""
    stats = os.statvfs(root)
    inodes_free = stats.f_favail
    bytes_free = stats.f_bavail * stats.f_frsize
    # Some file systems report no inode limit at all (0 free of 0).
    inodes_ok = stats.f_files == 0 or inodes_free >= records + INODE_MARGIN
    return inodes_ok and bytes_free >= records * BYTES_PER_RECORD, inodes_free, bytes_free


def fitting_size(root, wanted):
    """The largest size of the 1-2-5 series up to wanted that fits, or 0."""
    size = wanted
    while size >= 1000:
        if room_for(root, size)[0]:
            return size
        digits = len(str(size)) - 1
        lead = size // 10 ** digits
        size = (5 if lead > 5 else 2 if lead > 2 else 1) * 10 ** digits
        if lead == 1:
            size = 5 * 10 ** (digits - 1)
    return 0

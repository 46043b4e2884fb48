#!/usr/bin/env python3
"""Compares the program of two or more build trees on the same file areas.

For each size N it makes one area (the first tree's quarnel_make_area, as
run_bench.py makes them), then runs `quarnel /Q` of every tree on it in
rounds, each round starting with another tree so that drift spreads evenly.
It prints, per tree, the median time per record and the median over the
rounds of its time divided by the first tree's (the first tree is the one
the others are measured against), with the middle half of those ratios,
from the first quartile to the third, as their spread. Beside them stand
the median user time per record and its difference from the first tree's
as a share of the first tree's whole time per record: when the builds differ only in code that runs
in the program itself, not in the kernel, that share is the steadier figure
on a busy machine. The outputs of every tree (FILES.BBS, FILESBBS.ERR and
the transcript, but for its lines that tell the clock) must be the same
bytes as the first tree's.

With --callgrind, each program also runs once under valgrind's callgrind on
the first size, and the instructions it executed are printed beside the
times: a count that the other work on the machine does not disturb, though
it leaves out the time spent in the kernel.

With --mixed-case the area's host names are in mixed case, so that every
one of them takes an entry in the directory index; with --crafted they are
the benchmark's family of names crafted to collide; with --long-names the
program runs in its long-name mode (/LFN); with --to-null the transcript
goes to /dev/null (and only the two files are compared); with --cpu every
run is pinned to that CPU.

  compare_builds.py [--sizes 100000,1000000] [--rounds 9] [--callgrind]
                    [--mixed-case | --crafted] [--long-names] [--to-null]
                    [--cpu N] BUILD BUILD...

Each BUILD is a tree configured with -DQUARNEL_BENCH=ON (make bench makes
one); only its quarnel and, for the first tree, the bench tools are used.
"""

import argparse
import hashlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile

import bench_areas
from bench_areas import Tools, fitting_size, make_area, run_once

OUTPUTS = ("FILES.BBS", "FILESBBS.ERR")
# The transcript's lines that show the time of day and the time taken.
CLOCK_LINES = (b"It is now", b"Elapsed Runtime")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="+", help="build trees; the first is the reference")
    parser.add_argument("--sizes", default="100000", help="comma-separated record counts")
    parser.add_argument("--rounds", type=int, default=9, help="rounds per size")
    parser.add_argument("--callgrind", action="store_true",
                        help="also count instructions under callgrind on the first size")
    parser.add_argument("--keep", action="store_true", help="keep the temporary areas")
    parser.add_argument("--mixed-case", action="store_true", help="mixed-case host names")
    parser.add_argument("--crafted", action="store_true",
                        help="host names of one family crafted to collide")
    parser.add_argument("--long-names", action="store_true", help="run in long-name mode (/LFN)")
    parser.add_argument("--to-null", action="store_true", help="the transcript to /dev/null")
    parser.add_argument("--cpu", default="", help="pin every run to this CPU (taskset)")
    arguments = parser.parse_args()
    if len(arguments.builds) < 2:
        parser.error("give at least two build trees")
    return arguments


def outputs_digest(area, transcript):
    hashed = hashlib.sha256()
    for name in OUTPUTS:
        with open(os.path.join(area, name), "rb") as file:
            for chunk in iter(lambda: file.read(1 << 20), b""):
                hashed.update(chunk)
    if transcript == os.devnull:
        return hashed.hexdigest()
    with open(transcript, "rb") as file:
        for line in file:
            if not any(clock in line for clock in CLOCK_LINES):
                hashed.update(line)
    return hashed.hexdigest()


def instructions(program, argv, area, root, to_null):
    """The instructions callgrind counts for one run of program in area."""
    out = os.path.join(root, "callgrind.out")
    transcript = os.devnull if to_null else os.path.join(root, "callgrind-transcript.txt")
    with open(os.devnull, "rb") as nothing, open(transcript, "wb") as written:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                        program, *argv], cwd=area, stdin=nothing, stdout=written,
                       stderr=subprocess.DEVNULL, check=False)
    with open(out) as report:
        for line in report:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    sys.exit(f"compare_builds: no instruction count from callgrind for {program}")


def compare_size(tools, programs, root, records, arguments):
    rounds = arguments.rounds
    area, counts = make_area(tools, root, f"area-{records}", records, records,
                             arguments.mixed_case, arguments.crafted)
    argv = ["/Q", "/LFN"] if arguments.long_names else ["/Q"]
    transcript = (os.devnull if arguments.to_null
                  else os.path.join(root, f"transcript-{records}.txt"))
    problems = []
    # A run of each first, not counted: caches warm, and the outputs compared.
    reference = None
    for build, program in programs:
        run_once(tools, [program, *argv], area, transcript)
        found = outputs_digest(area, transcript)
        reference = reference or found
        if found != reference:
            problems.append(f"{build}: outputs differ from the first tree's at N={records:,}")
    times = {build: [] for build, _ in programs}
    for number in range(rounds):
        turn = number % len(programs)
        for build, program in programs[turn:] + programs[:turn]:
            measured = run_once(tools, [program, *argv], area, transcript)
            if measured.code != 0:
                problems.append(f"{build} exited with {measured.code}")
            times[build].append(measured)
    return area, counts, times, problems


def print_rows(programs, times, counted, records):
    first_build = programs[0][0]
    first = times[first_build]
    first_seconds = statistics.median(r.seconds for r in first)
    first_user = statistics.median(r.user for r in first)
    print("| build | µs/record | time ratio to first | middle half of the ratios | user µs/record "
          "| user difference / first's time |"
          f"{' instructions/record | instruction ratio |' if counted else ''}")
    print(f"|---|---:|---:|---|---:|---:|{'---:|---:|' if counted else ''}")
    for build, _ in programs:
        measured = times[build]
        ratios = [r.seconds / f.seconds for r, f in zip(measured, first)]
        ratio = statistics.median(ratios)
        low, _, high = (statistics.quantiles(ratios, n=4) if len(ratios) > 1
                        else (ratio, ratio, ratio))
        user = statistics.median(r.user for r in measured)
        row = (f"| {build} | {statistics.median(r.seconds for r in measured) / records * 1e6:.3f} "
               f"| {ratio:.4f} | {low:.4f} to {high:.4f} | {user / records * 1e6:.3f} "
               f"| {(user - first_user) / first_seconds:+.2%} |")
        if counted:
            row += (f" {counted[build] / records:.0f} "
                    f"| {counted[build] / counted[first_build]:.4f} |")
        print(row)


def main():
    arguments = parse_arguments()
    bench_areas.PIN = arguments.cpu
    tools = Tools(arguments.builds[0])
    programs = [(build, os.path.join(os.path.abspath(build), "quarnel"))
                for build in arguments.builds]
    for build, program in programs:
        if not os.access(program, os.X_OK):
            sys.exit(f"compare_builds: {program} is missing")
    # A run stopped by SIGTERM still removes its areas.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    root = tempfile.mkdtemp(prefix="quarnel-compare-")
    problems = []
    try:
        for index, wanted in enumerate(int(size) for size in arguments.sizes.split(",")):
            records = fitting_size(root, wanted)
            if records != wanted:
                print(f"N={wanted:,} does not fit in the temporary directory; skipped.")
                continue
            print(f"N={records:,}: {arguments.rounds} rounds of {len(programs)} builds ...",
                  flush=True)
            area, _, times, found = compare_size(tools, programs, root, records, arguments)
            problems += found
            counted = {}
            if arguments.callgrind and index == 0:
                argv = ["/Q", "/LFN"] if arguments.long_names else ["/Q"]
                counted = {build: instructions(program, argv, area, root, arguments.to_null)
                           for build, program in programs}
            print_rows(programs, times, counted, records)
            if not arguments.keep:
                shutil.rmtree(area)
    finally:
        if not arguments.keep:
            shutil.rmtree(root, ignore_errors=True)
    print(f"\nLoad average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores.")
    for problem in problems:
        print(f"CHECK FAILED: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The long-name mode, or other words, side by side with the default mode, on the same areas.

For each size N it makes the benchmark's area (run_bench.py's: lower-case
host files that DESCRIPT.ION names in upper case, about 5 % missing), then
runs, alternating, `quarnel /Q` and `quarnel /LFN` on it, and prints the
median time per record of each, the median of the rounds' ratios
(long-name mode over default) and the peak resident memory of each (the
most of its rounds, as the kernel accounts it for the finished child).
Four lists are timed in each area: the benchmark's, whose upper-case names
over lower-case files the mode matches through the listing's index; one
that names the files as the directory spells them, the common case of a
list that a file manager writes; that list less its missing names; and
that one with its descriptions in Cyrillic UTF-8 (as many letters, two
bytes each), which the mode wraps by columns. The outputs' line counts
are checked against the area.

With --against, the words given (parted by commas, such as
--for=synchronet,--for=enigma) are each run as `quarnel WORD` beside
`quarnel /Q` in place of /LFN, on the benchmark's list only unless
--all-lists is given.

  compare_modes.py [--build build-bench] [--sizes 100000,1000000] [--rounds 7] [--cpu N]
                   [--against WORD,WORD...] [--all-lists]
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

import bench_areas
from bench_areas import MIB, Tools, fitting_size, make_area, run_once, count_lines


def lower_case_names(area):
    """DESCRIPT.ION with each line's first word in lower case."""
    path = os.path.join(area, "DESCRIPT.ION")
    with open(path, "rb") as file:
        lines = file.read().split(b"\r\n")
    with open(path, "wb") as file:
        for line in lines:
            name, space, rest = line.partition(b" ")
            file.write(name.lower() + space + rest + (b"\r\n" if line else b""))


def drop_missing(area):
    """DESCRIPT.ION without the lines whose file is missing."""
    path = os.path.join(area, "DESCRIPT.ION")
    with open(path, "rb") as file:
        lines = [line for line in file.read().split(b"\r\n") if line]
    present = set(os.listdir(area))
    with open(path, "wb") as file:
        for line in lines:
            if line.partition(b" ")[0].decode() in present:
                file.write(line + b"\r\n")


# ASCII letters to Cyrillic ones, so that a description keeps its letters
# and spaces and so its wrapping in columns.
CYRILLIC = {latin: chr(0x0430 + index % 32).encode() for index, latin in
            enumerate(b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")}


def cyrillic_descriptions(area):
    """DESCRIPT.ION with each description's letters made Cyrillic UTF-8."""
    path = os.path.join(area, "DESCRIPT.ION")
    with open(path, "rb") as file:
        lines = [line for line in file.read().split(b"\r\n") if line]
    with open(path, "wb") as file:
        for line in lines:
            name, space, rest = line.partition(b" ")
            text = b"".join(CYRILLIC.get(byte, bytes([byte])) for byte in rest)
            file.write(name + space + text + b"\r\n")


def measure(tools, area, rounds, other="/LFN"):
    """Median seconds of /Q and of the other word, the median ratio over the
    rounds (other over /Q) and the peak memory of each."""
    times = {"/Q": [], other: []}
    peaks = {"/Q": 0, other: 0}
    ratios = []
    transcript = os.path.join(area, "..", "transcript")
    for round_number in range(rounds):
        order = ["/Q", other] if round_number % 2 == 0 else [other, "/Q"]
        took = {}
        for word in order:
            result = run_once(tools, [tools.quarnel, word], area, transcript)
            if result.code != 0:
                sys.exit(f"compare_modes: quarnel {word} ended with {result.code}")
            took[word] = result.seconds
            times[word].append(result.seconds)
            peaks[word] = max(peaks[word], result.max_rss)
        ratios.append(took[other] / took["/Q"])
    return {word: statistics.median(values) for word, values in times.items()}, \
        statistics.median(ratios), peaks


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"))
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpu", default="",
                        help="pin every run to this CPU with taskset (such as 12)")
    parser.add_argument("--against", default="/LFN",
                        help="the words run beside /Q, parted by commas")
    parser.add_argument("--all-lists", action="store_true",
                        help="with --against, time the four lists, not the first only")
    arguments = parser.parse_args()
    others = arguments.against.split(",")
    labels = ("upper case", "as spelt", "as spelt, none missing", "Cyrillic UTF-8 descriptions")
    if others != ["/LFN"] and not arguments.all_lists:
        labels = labels[:1]
    bench_areas.PIN = arguments.cpu
    tools = Tools(arguments.build)
    root = tempfile.mkdtemp(prefix="quarnel-modes-")
    try:
        print("| N | list | words | default µs/record | words µs/record | ratio "
              "| peak memory default / words |")
        print("|---:|---|---|---:|---:|---:|---:|")
        for wanted in (int(size) for size in arguments.sizes.split(",")):
            records = fitting_size(root, wanted)
            if records == 0:
                sys.exit(f"compare_modes: no room for {wanted} records")
            area, counts = make_area(tools, root, f"area-{records}", records, records)
            for label in labels:
                if label == "as spelt":
                    lower_case_names(area)
                if label == "as spelt, none missing":
                    drop_missing(area)
                    counts["missing"] = 0
                if label == "Cyrillic UTF-8 descriptions":
                    cyrillic_descriptions(area)
                for other in others:
                    medians, ratio, peaks = measure(tools, area, arguments.rounds, other)
                    errors = count_lines(os.path.join(area, "FILESBBS.ERR"))
                    if errors != counts["missing"]:
                        sys.exit(f"compare_modes: {errors} errors, {counts['missing']} missing")
                    print(f"| {records:,} | {label} | {other} | "
                          f"{medians['/Q'] / records * 1e6:.2f} | "
                          f"{medians[other] / records * 1e6:.2f} | {ratio:.3f} | "
                          f"{peaks['/Q'] / MIB:.1f} MiB / {peaks[other] / MIB:.1f} MiB |",
                          flush=True)
            shutil.rmtree(area)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The end-to-end benchmark: the program against its floor.

For each size N it makes two file areas of N records in a temporary
directory (quarnel_make_area: about 5 % missing, descriptions of 2 to 20
words, DESCRIPT.ION naming the files in upper case): one of lower-case host
files, one of mixed-case ones. In rotated rounds it runs `quarnel /Q`
(standard input from /dev/null) with its transcript written to a file and
with it sent to /dev/null, and the floor (quarnel_floor: read each line,
open and close the host file, write the line with CR LF; each output to a
new file put on the disk and renamed over the old one, as every output of
the program must be). In the lower-case
area the floor runs as it is and after one read of the directory's listing
(quarnel_floor --listing), the least that finding names in any letter case
costs; in the mixed-case area it keeps a hash table of the names with an
upper-case letter (quarnel_floor --index). The same floor writing its
outputs in place with nothing put on the disk (--in-place) runs too, for the
ratios to the floor as it was before outputs had to be replaced whole. It
prints the medians of the rounds and their ratios, and the peak resident
memory of each, as the kernel
accounts it for the finished child (wait4's ru_maxrss, what /usr/bin/time -v
reports). With --cpu every run is pinned to that CPU (taskset), which
steadies the figures on a shared machine.

Two memory runs follow: a DESCRIPT.ION of 1,000,000 lines naming the files of
a 1,000-file area, and the cost of the directory index per host entry (a run
over a 100,000-file area against one over a 1,000-file area, both with the
same 1,000-line DESCRIPT.ION). The host names of these two areas are in
mixed case: a lower-case regular file needs no entry of its own, so the
lower-case areas of the timed runs would leave the index empty.

Last, crafted names: 100,000 host files whose names are one family sharing
a fold of their key bytes, as an uploader could choose them against an
index hashed that way, against 100,000 mixed-case ordinary names, each area
with a DESCRIPT.ION naming every file once, the two run in turn, in rotated
rounds, with the transcript sent to /dev/null (names of bytes above 127
cost more to show, which is not the index's doing). The program's times on
the two should be alike: the target is the median ratio within 3 %.

Only the standard library is used. Temporary areas are removed afterwards
unless --keep is given.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

import bench_areas
from bench_areas import (BYTES_PER_RECORD, INODE_MARGIN, MIB, Tools, check_outputs, fitting_size,
                         make_area, room_for, run_once)

TARGET_RATIO = 1.10
TARGET_GROWTH = 1.2
TARGET_LONG_LISTING_RSS = 8 * MIB
TARGET_INDEX_BYTES = 200
TARGET_CRAFTED = 1.03


def parse_arguments():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"),
                        help="build tree configured with -DQUARNEL_BENCH=ON")
    parser.add_argument("--sizes", default="10000,100000,1000000",
                        help="comma-separated record counts")
    parser.add_argument("--pairs", type=int, default=0,
                        help="rounds per size (default: 15, 9 and 5 by size)")
    parser.add_argument("--cpu", default="",
                        help="pin every run to this CPU with taskset (such as 14)")
    parser.add_argument("--skip-memory", action="store_true", help="leave out the memory runs")
    parser.add_argument("--skip-crafted", action="store_true",
                        help="leave out the run over crafted names")
    parser.add_argument("--keep", action="store_true", help="keep the temporary areas")
    return parser.parse_args()


def default_pairs(records):
    return 15 if records <= 10000 else 9 if records <= 100000 else 5


def median(values):
    return statistics.median(values)


def benchmark_size(tools, root, records, pairs, mixed_case):
    kind = "mixed" if mixed_case else "lower"
    area, counts = make_area(tools, root, f"area-{kind}-{records}", records, records, mixed_case)
    transcript = os.path.join(root, f"transcript-{records}.txt")
    floor_out = os.path.join(root, f"floor-{records}.txt")
    variants = {
        "program": ([tools.quarnel, "/Q"], transcript),
        "program_null": ([tools.quarnel, "/Q"], os.devnull),
    }
    if mixed_case:
        variants["floor"] = ([tools.floor, "--index"], floor_out)
        variants["in_place"] = ([tools.floor, "--index", "--in-place"], floor_out)
    else:
        variants["floor"] = ([tools.floor], floor_out)
        variants["listing"] = ([tools.floor, "--listing"], floor_out)
        variants["in_place"] = ([tools.floor, "--listing", "--in-place"], floor_out)
    # A run of each first, not counted: caches warm, output files exist.
    for argv, out in variants.values():
        run_once(tools, argv, area, out)
    results = {name: [] for name in variants}
    names = list(variants)
    for pair in range(pairs):
        # Each round starts with another of them, so that drift spreads evenly.
        turn = pair % len(names)
        for name in names[turn:] + names[:turn]:
            argv, out = variants[name]
            results[name].append(run_once(tools, argv, area, out))
    programs, floors = results["program"], results["floor"]
    nulls = results["program_null"]
    # The floor that a case-insensitive view cannot go below.
    bases = results["floor" if mixed_case else "listing"]
    in_place = results["in_place"]
    problems = [f"quarnel exited with {r.code}" for r in programs + nulls if r.code != 0]
    problems += [f"floor exited with {r.code}" for r in floors + bases + in_place if r.code != 0]
    output_problems, listing_lines = check_outputs(area, counts)
    problems += output_problems
    if not problems and not KEEP:
        shutil.rmtree(area)
    return {
        "records": records,
        "kind": kind,
        "pairs": pairs,
        "counts": counts,
        "listing_lines": listing_lines,
        "program": median(r.seconds for r in programs),
        "program_null": median(r.seconds for r in nulls),
        "floor": median(r.seconds for r in floors),
        "base": median(r.seconds for r in bases),
        "ratio": median(p.seconds / f.seconds for p, f in zip(programs, bases)),
        "null_ratio": median(p.seconds / f.seconds for p, f in zip(nulls, bases)),
        "plain_ratio": median(p.seconds / f.seconds for p, f in zip(programs, floors)),
        "in_place": median(r.seconds for r in in_place),
        "in_place_ratio": median(p.seconds / f.seconds for p, f in zip(programs, in_place)),
        "in_place_null_ratio": median(p.seconds / f.seconds for p, f in zip(nulls, in_place)),
        "program_user": median(r.user for r in programs),
        "program_system": median(r.system for r in programs),
        "floor_user": median(r.user for r in bases),
        "floor_system": median(r.system for r in bases),
        "program_rss": max(r.max_rss for r in programs + nulls),
        "floor_rss": max(r.max_rss for r in bases),
        "problems": problems,
    }


def memory_run(tools, root, name, files, records, mixed_case=False, runs=3, crafted=False):
    """Peak memory and time of the program on an area, and the floor's peak
    memory (keeping the mixed-case names when the area has them)."""
    mixed_case = mixed_case or crafted
    area, counts = make_area(tools, root, name, files, records, mixed_case, crafted)
    transcript = os.path.join(root, f"transcript-{name}.txt")
    results = [run_once(tools, [tools.quarnel, "/Q"], area, transcript) for _ in range(runs)]
    floor_argv = [tools.floor, "--index"] if mixed_case else [tools.floor]
    floor = run_once(tools, floor_argv, area, os.path.join(root, f"floor-{name}.txt"))
    problems = [f"quarnel exited with {r.code}" for r in results if r.code != 0]
    problems += check_outputs(area, counts)[0]
    if not problems and not KEEP:
        shutil.rmtree(area)
    return {
        "counts": counts,
        "rss": median(r.max_rss for r in results),
        "floor_rss": floor.max_rss if floor else None,
        "seconds": median(r.seconds for r in results),
        "problems": problems,
    }


def verdict(ok):
    return "met" if ok else "MISSED"


def print_table(rows):
    print()
    print("| N | host names | program (s) | to /dev/null (s) | floor (s) | ratio | ratio to /dev/null "
          "| µs/record | peak RSS program | peak RSS floor |")
    print("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for row in rows:
        print(f"| {row['records']:,} | {row['kind']} | {row['program']:.3f} "
              f"| {row['program_null']:.3f} | {row['base']:.3f} "
              f"| {row['ratio']:.3f} | {row['null_ratio']:.3f} "
              f"| {row['program'] / row['records'] * 1e6:.2f} "
              f"| {row['program_rss'] / MIB:.1f} MiB | {row['floor_rss'] / MIB:.1f} MiB |")
    print()
    print("The floor: in lower-case areas the one that reads the listing once, in mixed-case ones "
          "the one that keeps the mixed-case names in a hash table; its outputs put on the disk "
          "and renamed over the old ones.")
    print()
    print("| N | host names | floor in place (s) | ratio to it | ratio to it, to /dev/null |")
    print("|---:|---|---:|---:|---:|")
    for row in rows:
        print(f"| {row['records']:,} | {row['kind']} | {row['in_place']:.3f} "
              f"| {row['in_place_ratio']:.3f} | {row['in_place_null_ratio']:.3f} |")
    print()
    print("| N | host names | rounds | program user/sys (s) | floor user/sys (s) "
          "| plain floor (s) | ratio to it | FILES.BBS lines/record | lines > 45 | missing |")
    print("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for row in rows:
        counts = row["counts"]
        print(f"| {row['records']:,} | {row['kind']} | {row['pairs']} "
              f"| {row['program_user']:.3f} / {row['program_system']:.3f} "
              f"| {row['floor_user']:.3f} / {row['floor_system']:.3f} "
              f"| {row['floor']:.3f} | {row['plain_ratio']:.3f} "
              f"| {row['listing_lines'] / counts['records']:.2f} "
              f"| {counts['over45'] / counts['records']:.0%} "
              f"| {counts['missing'] / counts['records']:.1%} |")


def crafted_run(tools, root, files, rounds):
    """The program on a crafted family against ordinary mixed-case names of
    the same count, in rotated rounds, the transcript to /dev/null."""
    areas = {
        "ordinary": make_area(tools, root, "crafted-ordinary", files, files, mixed_case=True),
        "crafted": make_area(tools, root, "crafted", files, files, crafted=True),
    }
    argv = [tools.quarnel, "/Q"]
    for area, _ in areas.values():
        run_once(tools, argv, area, os.devnull)
    results = {name: [] for name in areas}
    names = list(areas)
    for number in range(rounds):
        turn = number % 2
        for name in names[turn:] + names[:turn]:
            results[name].append(run_once(tools, argv, areas[name][0], os.devnull))
    problems = [f"quarnel exited with {r.code}" for runs in results.values() for r in runs
                if r.code != 0]
    for area, counts in areas.values():
        problems += check_outputs(area, counts, with_floor=False)[0]
        if not problems and not KEEP:
            shutil.rmtree(area)
    return {
        "files": areas["crafted"][1]["files"],
        "ordinary": median(r.seconds for r in results["ordinary"]),
        "crafted": median(r.seconds for r in results["crafted"]),
        "ratio": median(c.seconds / o.seconds
                        for c, o in zip(results["crafted"], results["ordinary"])),
        "rounds": rounds,
        "problems": problems,
    }


def print_crafted(crafted):
    if not crafted:
        return
    print()
    ratio = crafted["ratio"]
    print(f"Crafted names: {crafted['files']:,} host files of one colliding family "
          f"{crafted['crafted']:.3f} s, as many ordinary mixed-case ones "
          f"{crafted['ordinary']:.3f} s ({crafted['rounds']} rounds): median ratio {ratio:.3f} "
          f"(at most {TARGET_CRAFTED}) {verdict(ratio <= TARGET_CRAFTED)}")


def print_targets(rows, long_listing, index):
    print()
    print("Targets:")
    by_size = {row["records"]: row for row in rows if row["kind"] == "lower"}
    if not ({100000, 1000000} & by_size.keys() or long_listing or index):
        print("  none measured at these sizes")
    for row in rows:
        if row["records"] not in (100000, 1000000):
            continue
        for key, what in (("ratio", "transcript to a file"), ("null_ratio", "to /dev/null")):
            ratio = row[key]
            print(f"  ratio to the floor at N={row['records']:,}, {row['kind']} case, {what}: "
                  f"{ratio:.3f} (at most {TARGET_RATIO}) {verdict(ratio <= TARGET_RATIO)}")
    if 100000 in by_size and 1000000 in by_size:
        small = by_size[100000]["program"] / 100000
        large = by_size[1000000]["program"] / 1000000
        growth = large / small
        print(f"  time per record, N=1,000,000 over N=100,000: {growth:.2f} "
              f"(at most {TARGET_GROWTH}) {verdict(growth <= TARGET_GROWTH)}")
    if long_listing:
        rss = long_listing["rss"]
        print(f"  1,000,000 lines over 1,000 files: peak RSS {rss / MIB:.1f} MiB "
              f"(floor {long_listing['floor_rss'] / MIB:.1f} MiB; at most 8 MiB) "
              f"{verdict(rss <= TARGET_LONG_LISTING_RSS)}")
    if index:
        large, small = index
        entries = large["counts"]["files"] - small["counts"]["files"]
        per_entry = (large["rss"] - small["rss"]) / entries
        print(f"  directory index: {large['rss'] / MIB:.2f} MiB over "
              f"{large['counts']['files']:,} host files, {small['rss'] / MIB:.2f} MiB over "
              f"{small['counts']['files']:,}: {per_entry:.0f} bytes per entry "
              f"(at most {TARGET_INDEX_BYTES}) {verdict(per_entry <= TARGET_INDEX_BYTES)}")


def main():
    global KEEP
    arguments = parse_arguments()
    KEEP = arguments.keep
    bench_areas.PIN = arguments.cpu
    tools = Tools(arguments.build)
    temp = tempfile.gettempdir()
    root = tempfile.mkdtemp(prefix="quarnel-bench-", dir=temp)
    print(f"Areas under {root}{' (kept)' if KEEP else ''}")
    load_before = os.getloadavg()[0]
    rows, problems = [], []
    long_listing = index = crafted = None
    try:
        for wanted in (int(size) for size in arguments.sizes.split(",")):
            records = fitting_size(root, wanted)
            if records != wanted:
                _, inodes, free = room_for(root, wanted)
                print(f"N={wanted:,} needs about {wanted + INODE_MARGIN:,} inodes and "
                      f"{wanted * BYTES_PER_RECORD // MIB} MiB in {temp}; it has {inodes:,} "
                      f"inodes and {free // MIB} MiB free.", flush=True)
                if records == 0:
                    print("  Skipped.")
                    continue
                print(f"  Measuring N={records:,} instead.")
            pairs = arguments.pairs or default_pairs(records)
            for mixed_case in (False, True):
                print(f"N={records:,}, {'mixed' if mixed_case else 'lower'}-case host names: "
                      f"making the area, then {pairs} rounds ...", flush=True)
                row = benchmark_size(tools, root, records, pairs, mixed_case)
                print(f"  area made in {row['counts']['seconds']:.1f} s; program "
                      f"{row['program']:.3f} s, floor {row['base']:.3f} s", flush=True)
                problems += row["problems"]
                rows.append(row)
        if not arguments.skip_memory:
            print("Memory: 1,000,000 lines over 1,000 files ...", flush=True)
            if room_for(root, 1000000)[0]:
                long_listing = memory_run(tools, root, "long-listing", 1000, 1000000)
                problems += long_listing["problems"]
            else:
                print("  Skipped: not enough room in the temporary directory.")
            print("Memory: the directory index, 100,000 host files against 1,000 ...", flush=True)
            # Mixed-case host names, so that every one of them takes an entry.
            large = memory_run(tools, root, "index-large", 100000, 1000, mixed_case=True)
            small = memory_run(tools, root, "index-small", 1000, 1000, mixed_case=True)
            problems += large["problems"] + small["problems"]
            index = (large, small)
        if not arguments.skip_crafted:
            print("Crafted names: 100,000 host files of one colliding family against "
                  "100,000 ordinary ones ...", flush=True)
            crafted = crafted_run(tools, root, 100000, arguments.pairs or 15)
            problems += crafted["problems"]
    finally:
        if not KEEP:
            shutil.rmtree(root, ignore_errors=True)
    print_table(rows)
    print_targets(rows, long_listing, index)
    print_crafted(crafted)
    load_after = os.getloadavg()[0]
    cores = os.cpu_count() or 1
    print(f"\nLoad average {load_before:.1f} before, {load_after:.1f} after, on {cores} cores.")
    if max(load_before, load_after) > 1 + cores / 4:
        print("The machine was busy with other work: times may be high and ratios noisy.")
    for problem in problems:
        print(f"CHECK FAILED: {problem}")
    return 1 if problems else 0


KEEP = False

if __name__ == "__main__":
    sys.exit(main())

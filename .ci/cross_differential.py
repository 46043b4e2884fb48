#!/usr/bin/env python3
"""Differential check of a cross-compiled program against the amd64 one.

Both run on the same generated areas, standard input from a file of keys and
standard output redirected: they must leave the same FILES.BBS and
FILESBBS.ERR, write the same transcript (the clock's readings aside) and end
with the same exit code. The areas hold what a word size or a byte order
could change: long and wrapped lines, lines at and over the length limit,
every byte value, many records, missing and present files in several letter
cases, bad names, empty and missing lists, and the failure screen.

Usage: cross_differential.py [--areas N] AMD64_PROGRAM -- COMMAND...
COMMAND starts the other program, such as: qemu-aarch64 -L / build-arm64/quarnel
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import sys
import tempfile

from compared_run import run_in_area


WORDS = [b"file", b"area", b"tools", b"news", b"board", b"upload", b"disk", b"copy",
         b"\x82t\x82", b"\xff\xfe", b"menu", b"door", b"game", b"list", b"sort", b"help"]


def words(rng, count):
    return b" ".join(rng.choice(WORDS) for _ in range(count))


def random_area(directory, seed):
    """Present and missing files, descriptions of any length, blank and
    indented lines, bad names, devices, stray bytes and LF alone."""
    rng = random.Random(seed)
    os.makedirs(os.path.join(directory, "sub"))
    lines = []
    for index in range(rng.randint(5, 80)):
        kind = rng.random()
        name = f"f{seed}x{index}.{rng.choice(['txt', 'zip', 'arj', 'exe'])}"
        description = words(rng, rng.randint(0, 40))
        if kind < 0.5:
            host = rng.choice([name, name.upper(), name.capitalize()])
            with open(os.path.join(directory, host), "wb") as made:
                made.write(b"x" * rng.randint(0, 100))
        elif kind < 0.57:
            open(os.path.join(directory, "sub", name), "wb").close()
            name = "sub\\" + name
        elif kind < 0.62:
            lines.append(b"")
            continue
        elif kind < 0.67:
            lines.append(b"  " + description)
            continue
        elif kind < 0.72:
            name = rng.choice(["bad+name.txt", "KYBD:", "two.dots.txt", "NUL", "..\\up.txt"])
        elif kind < 0.75:
            lines.append(bytes(rng.randrange(1, 256) for _ in range(rng.randint(1, 300))))
            continue
        lines.append((name.encode() + b" " + description).rstrip())
    ending = b"\n" if rng.random() < 0.15 else b"\r\n"
    write_list(directory, ending.join(lines) + ending)


def write_list(directory, content):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "DESCRIPT.ION"), "wb") as listing:
        listing.write(content)


def fixed_area(directory, name):
    """Areas made by hand for the edges: sizes, counts and every byte."""
    os.makedirs(directory)
    open(os.path.join(directory, "here.txt"), "wb").close()
    if name == "empty list":
        write_list(directory, b"")
    elif name == "no list":
        pass
    elif name == "lines about the wrap width and a long one":
        write_list(directory, b"".join(b"here.txt " + b"w" * (length - 9) + b"\r\n"
                                       for length in (44, 45, 46, 58, 59, 20000)))
    elif name == "a line over the limit":
        write_list(directory, b"here.txt ok\r\nhere.txt " + b"y" * 40000 + b"\r\n")
    elif name == "every byte value":
        write_list(directory, b"here.txt " + bytes(range(1, 256)).replace(b"\r", b"") + b"\r\n"
                   + bytes(range(128, 256)) + b"\r\n")
    elif name == "NULs and a name after them":
        write_list(directory, b"\0" * 100000 + b"\r\nhere.txt after the NULs\r\n")
    elif name == "many records":
        write_list(directory, b"".join(b"here.txt record %d of the list, long enough to wrap "
                                       b"onto one continuation line\r\nm%d.txt\r\n"
                                       % (number, number) for number in range(20000)))
    elif name == "a directory as the list":
        os.makedirs(os.path.join(directory, "DESCRIPT.ION"))
    else:
        raise ValueError(name)


FIXED = ["empty list", "no list", "lines about the wrap width and a long one", "a line over the limit",
         "every byte value", "NULs and a name after them", "many records",
         "a directory as the list"]


def compare(case, native, foreign, scratch):
    what, make, arguments, keys = case
    results = {}
    for side, command in (("amd64", native), ("other", foreign)):
        area = os.path.join(scratch, f"{side}-{what}".replace(" ", "_"))
        make(area)
        results[side] = run_in_area(command, area, arguments, keys, timeout=300)
        shutil.rmtree(area)
    differences = [key for key in results["amd64"] if results["amd64"][key] != results["other"][key]]
    detail = "".join(f"\n  {key}: amd64 {results['amd64'][key]!r:.300}\n"
                     f"  {' ' * len(key)}  other {results['other'][key]!r:.300}"
                     for key in differences)
    return what, differences, detail, results["amd64"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--areas", type=int, default=60, help="random areas (60)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("native")
    parser.add_argument("foreign", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    foreign = options.foreign[1:] if options.foreign[:1] == ["--"] else options.foreign
    if not foreign:
        parser.error("the command that starts the other program is missing")
    # The programs run in the areas: paths from here are made absolute.
    native = os.path.abspath(options.native)
    foreign = [os.path.abspath(word) if os.sep in word and os.path.exists(word) else word
               for word in foreign]

    cases = []
    for seed in range(1, options.areas + 1):
        # Most with /Q; some wait for a key, which the file of keys gives.
        arguments, keys = (["/Q"], b"") if seed % 4 else ([], b"xx")
        cases.append((f"area {seed}", lambda area, seed=seed: random_area(area, seed),
                      arguments, keys))
    for name in FIXED:
        # The failure screen takes a key, then the countdown another.
        cases.append((name, lambda area, name=name: fixed_area(area, name), [], b"xx"))

    scratch = tempfile.mkdtemp(prefix="quarnel-cross-")
    failed = 0
    with_errors = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            for what, differences, detail, amd64 in pool.map(
                    lambda case: compare(case, [native], foreign, scratch), cases):
                if differences:
                    failed += 1
                    print(f"FAIL: {what}: {', '.join(differences)} differ{detail}", file=sys.stderr)
                with_errors += bool(amd64["FILESBBS.ERR"])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if with_errors <= len(cases) // 2:
        print(f"FAIL: only {with_errors} of {len(cases)} areas have errors to list", file=sys.stderr)
        return 1
    print(f"{len(cases)} areas, {with_errors} with errors; "
          "outputs, transcript, standard error and exit code compared")
    print(f"differential: {len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

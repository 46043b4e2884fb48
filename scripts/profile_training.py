#!/usr/bin/env python3
"""The training runs of a profiled build: PROGRAM over generated file areas.

scripts/profiled-build runs it between the build that records a profile and
the build that uses it. The areas are made the way the benchmark makes its
own, from a fixed seed: a lower-case area of 20,000 files whose DESCRIPT.ION
names them in upper case (about 5 % missing, descriptions of 2 to 20 words),
run with the transcript written to a file and sent to /dev/null, a
mixed-case one, the lower-case one in the long-name mode and the lower-case
one listed for two readers (--for=synchronet, --for=enigma). Each run must
end as a finished conversion does (exit code 0).

  profile_training.py PROGRAM
"""

import os
import random
import shutil
import string
import subprocess
import sys
import tempfile

EXTENSIONS = ["zip", "arj", "lzh", "txt", "doc", "exe", "rar", "gif"]


def host_names(rng, count, mixed_case):
    names = set()
    while len(names) < count:
        base = "".join(rng.choice(string.ascii_lowercase + string.digits)
                       for _ in range(rng.randint(1, 8)))
        name = f"{base}.{rng.choice(EXTENSIONS)}"
        if mixed_case:
            name = name[0].upper() + name[1:]
        names.add(name)
    return sorted(names)


def description(rng):
    words = ("".join(rng.choice(string.ascii_lowercase) for _ in range(rng.randint(2, 9)))
             for _ in range(rng.randint(2, 20)))
    return " ".join(words).capitalize()


def make_area(root, name, rng, count, mixed_case):
    area = os.path.join(root, name)
    os.mkdir(area)
    lines = []
    for host in host_names(rng, count, mixed_case):
        if rng.random() >= 0.05:
            open(os.path.join(area, host), "wb").close()
        lines.append(f"{host.upper()} {description(rng)}\r\n")
    with open(os.path.join(area, "DESCRIPT.ION"), "w", encoding="ascii", newline="") as out:
        out.writelines(lines)
    return area


def run(program, area, tail, transcript):
    with open(transcript, "wb") as out:
        result = subprocess.run([program, *tail], cwd=area, stdin=subprocess.DEVNULL,
                                stdout=out, check=False)
    if result.returncode != 0:
        sys.exit(f"profile_training: {program} {' '.join(tail)} in {area} ended with "
                 f"{result.returncode}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    program = os.path.abspath(sys.argv[1])
    rng = random.Random(19)
    root = tempfile.mkdtemp(prefix="quarnel-training-")
    try:
        lower = make_area(root, "lower", rng, 20000, mixed_case=False)
        mixed = make_area(root, "mixed", rng, 5000, mixed_case=True)
        run(program, lower, ["/Q"], os.path.join(root, "transcript"))
        run(program, lower, ["/Q"], os.devnull)
        run(program, mixed, ["/Q"], os.path.join(root, "transcript"))
        run(program, lower, ["/Q", "/LFN"], os.path.join(root, "transcript"))
        run(program, lower, ["--for=synchronet"], os.path.join(root, "transcript"))
        run(program, lower, ["--for=enigma"], os.path.join(root, "transcript"))
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()

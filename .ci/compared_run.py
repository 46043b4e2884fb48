"""One run of a program in an area as the comparisons of two programs' runs
see it (.ci/windows_end_to_end.py, .ci/cross_differential.py): its exit code,
its transcript without the readings of the clock, its standard error (a
failure's line, the warning for a list of LF line ends) and its two outputs."""

import os
import re
import subprocess

# The transcript lines that carry the clock's readings: the date and time,
# the elapsed time, and the countdown's figures (how many are drawn depends
# on the timing).
CLOCK_LINES = [
    (re.compile(rb"^( \xe2\x88\x9e Today is ).*$", re.M), rb"\1<date and time>"),
    (re.compile(rb"^(Elapsed Runtime = ).*$", re.M), rb"\1<seconds>"),
    (re.compile(rb"^( +\d+)+ *$", re.M), rb"<countdown>"),
]


def without_clock(transcript):
    for pattern, replacement in CLOCK_LINES:
        transcript = pattern.sub(replacement, transcript)
    return transcript


def run_in_area(command, directory, arguments, keys, timeout):
    """Runs command with arguments in directory, keys typed on its standard
    input; the outputs are None where the run left none."""
    keys_path = os.path.join(directory, ".keys")
    with open(keys_path, "wb") as typed:
        typed.write(keys)
    with open(keys_path, "rb") as typed:
        done = subprocess.run(command + arguments, cwd=directory, stdin=typed,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    os.remove(keys_path)
    outputs = {}
    for name in ("FILES.BBS", "FILESBBS.ERR"):
        path = os.path.join(directory, name)
        outputs[name] = open(path, "rb").read() if os.path.isfile(path) else None
    return {"exit code": done.returncode, "transcript": without_clock(done.stdout),
            "standard error": done.stderr, **outputs}

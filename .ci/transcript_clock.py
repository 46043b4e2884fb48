"""The program's transcript without the readings of the clock, for the
comparisons of two programs' runs (.ci/windows_end_to_end.py,
.ci/cross_differential.py)."""

import re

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

#!/usr/bin/env python3
"""End-to-end runs of quarnel.exe under Wine.

1. Differential: the Windows program and the Linux program on the same
   generated areas, standard output redirected: the same FILES.BBS,
   FILESBBS.ERR, transcript (the clock's readings aside) and exit code.
   The same in the long-name mode (/LFN) on areas of long, quoted and
   UTF-8 names, paths, LF line ends and descriptions of many lines.
2. Console: quarnel.exe in an 80x25 tmux window, which Wine uses as its
   console: the frame, banner, red record lines and countdown; a key ends it;
   Ctrl-C breaks the run; the exit codes; the cursor hidden and shown again.

Wine's server must be running (.ci/windows starts it) with WINEPREFIX and
WINEDEBUG set, and this script under setarch -R, whose fixed address layout
every Wine process it starts inherits.
Usage: windows_end_to_end.py LINUX_PROGRAM WINDOWS_PROGRAM
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from compared_run import run_in_area

WINE = os.environ.get("QUARNEL_WINE", "/usr/lib/wine/wine64")
failures = []


def check(condition, what, detail=""):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}\n{detail}", file=sys.stderr)


def words(rng, count):
    pool = ["file", "area", "tools", "news", "board", "upload", "disk", "copy", "text",
            "archive", "\x82t\x82", "menu", "door", "game", "list", "sort", "help"]
    return " ".join(rng.choice(pool) for _ in range(count))


def make_area(directory, seed):
    """A DESCRIPT.ION of present and missing files, long and short
    descriptions, blank and indented lines, bad names and a device, with the
    listed files that exist in several letter cases."""
    rng = random.Random(seed)
    lines = []
    os.makedirs(os.path.join(directory, "sub"))
    for index in range(rng.randint(5, 60)):
        kind = rng.random()
        name = f"f{seed}x{index}.{rng.choice(['txt', 'zip', 'arj', 'exe'])}"
        description = words(rng, rng.randint(0, 30))
        if kind < 0.55:
            host = rng.choice([name, name.upper(), name.capitalize()])
            with open(os.path.join(directory, host), "wb") as made:
                made.write(b"x" * rng.randint(0, 100))
        elif kind < 0.62:
            with open(os.path.join(directory, "sub", name), "wb"):
                pass
            name = "sub\\" + name
        elif kind < 0.67:
            lines.append("")
            continue
        elif kind < 0.72:
            lines.append("  " + description)
            continue
        elif kind < 0.75:
            name = rng.choice(["bad+name.txt", "KYBD:", "two.dots.txt"])
        lines.append(f"{name} {description}".rstrip())
    # Now and then LF alone, which does not end a line.
    ending = "\n" if rng.random() < 0.2 else "\r\n"
    with open(os.path.join(directory, "DESCRIPT.ION"), "wb") as listing:
        listing.write(ending.join(lines).encode("latin-1") + ending.encode())


OLD_OUTPUTS = {"FILES.BBS": b"old listing\r\n", "FILESBBS.ERR": b"old errors\r\n"}


def differential(linux, windows, scratch):
    cases = [(seed, [], b"xx") for seed in range(1, 13)]
    cases += [(seed, ["/Q"], b"") for seed in range(13, 17)]
    # The failure screen takes a key, then the countdown another.
    cases += [("empty", [], b"xx"), ("no listing", [], b"xx")]
    # A failure with /KEEP: the old outputs stay whole.
    cases += [("kept", ["/Q", "/KEEP"], b"")]
    with_errors = 0
    for seed, arguments, keys in cases:
        areas = {}
        for side in ("linux", "windows"):
            area = os.path.join(scratch, f"{side}-{seed}")
            if seed == "empty":
                os.makedirs(area)
                open(os.path.join(area, "DESCRIPT.ION"), "wb").close()
            elif seed == "no listing":
                os.makedirs(area)
            elif seed == "kept":
                os.makedirs(area)
                for name, content in OLD_OUTPUTS.items():
                    with open(os.path.join(area, name), "wb") as old:
                        old.write(content)
                with open(os.path.join(area, "DESCRIPT.ION"), "wb") as listing:
                    listing.write(b"missing.txt\r\nverylongname.text x\r\n")
            else:
                make_area(area, seed)
            areas[side] = area
        linux_result = run_in_area([linux], areas["linux"], arguments, keys, timeout=120)
        windows_result = run_in_area([WINE, windows], areas["windows"], arguments, keys, timeout=120)
        what = f"area {seed} {' '.join(arguments)}"
        check(linux_result['exit code'] == windows_result['exit code'], f"{what}: exit code",
              f"linux {linux_result['exit code']}, windows {windows_result['exit code']}")
        check(linux_result['transcript'] == windows_result['transcript'], f"{what}: transcript",
              f"--- linux\n{linux_result['transcript']!r}\n--- windows\n{windows_result['transcript']!r}")
        check(linux_result['standard error'] == windows_result['standard error'],
              f"{what}: standard error",
              f"--- linux\n{linux_result['standard error']!r}\n"
              f"--- windows\n{windows_result['standard error']!r}")
        if seed == "kept":
            for name, content in OLD_OUTPUTS.items():
                check(windows_result[name] == content, f"{what}: the old {name} kept",
                      repr(windows_result[name]))
            check(b"at line 2 of DESCRIPT.ION" in windows_result['standard error'],
                  f"{what}: the failure's line", repr(windows_result['standard error']))
        if linux_result['FILESBBS.ERR']:
            with_errors += 1
        for name in ("FILES.BBS", "FILESBBS.ERR"):
            check(linux_result[name] == windows_result[name], f"{what}: {name}",
                  f"--- linux\n{linux_result[name]!r}\n--- windows\n{windows_result[name]!r}")
    check(with_errors > len(cases) // 2, "differential: most areas have errors to list")
    print(f"differential: {len(cases)} areas compared, {with_errors} with errors")


class ConsoleWindow:
    """One tmux server of its own, with one 80x25 window running quarnel.exe."""

    def __init__(self, area, windows):
        self.area = area
        # A server of its own for each window: one that is being killed may
        # still hold the name.
        self.server = f"quarnel-wine-{os.getpid()}-{os.path.basename(area)}"
        script = (f"export LC_ALL=C.UTF-8; cd '{area}' && echo 'before the program'; "
                  f"'{WINE}' '{windows}'; echo $? > exit.code; sleep 600")
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "quarnel", script)

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-u", "-f", "/dev/null", "-L", self.server, *arguments],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True).stdout

    def screen(self, colours=False):
        return self.tmux("capture-pane", "-p", *(["-e"] if colours else []), "-t", "quarnel")

    def history(self):
        return self.tmux("capture-pane", "-p", "-S", "-100", "-t", "quarnel")

    def row(self, number):
        rows = self.screen().split("\n")
        return rows[number - 1] if number <= len(rows) else ""

    def type(self, key):
        self.tmux("send-keys", "-t", "quarnel", key)

    def cursor_visible(self):
        return self.tmux("display", "-p", "-t", "quarnel", "#{cursor_flag}").strip() == "1"

    def exit_code(self):
        path = os.path.join(self.area, "exit.code")
        return open(path).read().strip() if os.path.exists(path) else None

    def close(self):
        self.tmux("kill-server")


def wait_for(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return False


def console_area(scratch, name):
    area = os.path.join(scratch, name)
    os.makedirs(area)
    with open(os.path.join(area, "DESCRIPT.ION"), "wb") as listing:
        listing.write(b"readme.txt Read me first\r\nmissing.txt Not here\r\n")
    open(os.path.join(area, "readme.txt"), "wb").close()
    return area


def console_runs(windows, scratch, release):
    if shutil.which("tmux") is None:
        check(False, "tmux is needed for the console runs")
        return
    area = console_area(scratch, "console-key")
    window = ConsoleWindow(area, windows)
    try:
        started = wait_for(lambda: "Touch any key" in window.screen())
        check(started, "console: the countdown appears", window.screen())
        check(wait_for(lambda: len(window.row(14).split()) >= 2), "console: figures count down",
              window.screen())
        figures = [int(figure) for figure in window.row(14).split()]
        check(figures[0] >= 55 and figures[1] < figures[0], "console: figures count down",
              window.row(14))
        check(window.row(1).startswith("░░▒▒▒▓▓▓▓") and
              " Convert hybrid Descript.ion file to Files.BBS " in window.row(1),
              "console: the frame's top row", window.row(1))
        check(window.row(3).startswith(" ∞ Today is ") and " ∞ It is now " in window.row(3),
              "console: the banner", window.row(3))
        check(window.row(6) == "README.TXT Validated.", "console: the record line", window.screen())
        check(window.row(25).startswith(f"  Quarnel v{release} "), "console: the frame's bottom row",
              window.row(25))
        check("\x1b[31mREADME.TXT Validated." in window.screen(colours=True),
              "console: the record line is red", window.screen(colours=True))
        check(not window.cursor_visible(), "console: the cursor is hidden while running")
        window.type("x")
        check(wait_for(lambda: window.exit_code() is not None), "console: a key ends the run",
              window.screen())
        check(window.exit_code() == "0", "console: exit code 0", str(window.exit_code()))
        check(window.cursor_visible(), "console: the cursor is shown again")
        check("README.TXT Validated." in window.screen(), "console: the last screen stays",
              window.screen())
        history = window.history()
        check(0 <= history.find("before the program") < history.find("Convert hybrid"),
              "console: what the window held is scrolled up, not lost", history)
        listing = open(os.path.join(area, "FILES.BBS"), "rb").read()
        check(listing == b"readme.txt Read me first\r\n", "console: FILES.BBS", repr(listing))
    finally:
        window.close()

    area = console_area(scratch, "console-break")
    window = ConsoleWindow(area, windows)
    try:
        check(wait_for(lambda: "Touch any key" in window.screen()), "break: the countdown appears",
              window.screen())
        window.type("C-c")
        check(wait_for(lambda: "Hit any key to return to system" in window.screen()),
              "break: Ctrl-C breaks the run", window.screen())
        check("*Break*" in window.screen(), "break: *Break* is shown", window.screen())
        check(window.exit_code() is None, "break: the program waits for a key")
        window.type("Enter")
        check(wait_for(lambda: window.exit_code() is not None), "break: a key ends the program",
              window.screen())
        check(window.exit_code() == "0", "break: exit code 0", str(window.exit_code()))
        check(window.cursor_visible(), "break: the cursor is shown again")
    finally:
        window.close()

    # No DESCRIPT.ION: the failure screen, its tones through Beep, a key for
    # it and one for the countdown.
    area = os.path.join(scratch, "console-failure")
    os.makedirs(area)
    window = ConsoleWindow(area, windows)
    try:
        check(wait_for(lambda: "<Return>" in window.screen()), "failure: the failure screen appears",
              window.screen())
        check("Internal Error 53" in window.screen(), "failure: error 53 is shown", window.screen())
        window.type("Enter")
        check(wait_for(lambda: "Touch any key" in window.screen()), "failure: the countdown follows",
              window.screen())
        window.type("x")
        check(wait_for(lambda: window.exit_code() is not None), "failure: a key ends the program",
              window.screen())
        check(window.exit_code() == "1", "failure: exit code 1", str(window.exit_code()))
    finally:
        window.close()
    print("console: 3 runs in tmux")


def release_of(program):
    """The release the program's --version line names, as the frame shows it."""
    line = subprocess.run([program, "--version"], capture_output=True, check=True).stdout
    return line.decode().removeprefix("quarnel ").strip()


def make_long_name_area(directory, seed):
    """A list as today's file managers write one, UTF-8 throughout: quoted
    and long names, names with spaces, paths into a subdirectory, TABs,
    Ctrl-D marks of many lines, names that climb out, missing files, and
    host names in another letter case than the list's (one spelling each,
    as a Windows folder holds them)."""
    rng = random.Random(seed)
    os.makedirs(os.path.join(directory, "Docs"))
    stems = ["Common.WindowList", "Работа с Git", "café", "LICENSE", "BUILDDOCUMENTATION",
             "readme", ".htaccess", "dt", "Übersicht"]
    lines = []
    for index in range(rng.randint(5, 40)):
        stem = rng.choice(stems)
        name = f"{stem}{index}.{rng.choice(['lua', 'html', 'odt', 'cmd', 'txt'])}"
        description = words(rng, rng.randint(0, 25)).replace("\x82t\x82", "été")
        kind = rng.random()
        host = name
        if kind < 0.15:
            name = "docs/" + name
            host = "Docs/" + host
        elif kind < 0.25:
            host = host.upper() if rng.random() < 0.5 else host.lower()
        if kind < 0.8 and not (kind > 0.75 and " " in name):
            with open(os.path.join(directory, host), "wb"):
                pass
        shown = f'"{name}"' if " " in name or rng.random() < 0.2 else name
        separator = rng.choice([" ", "\t", "  "])
        if rng.random() < 0.2:
            # The mark of many lines as a conversion to UTF-8 leaves it.
            description = description.replace(" ", "\\n", 2) + "\x04\ufffd"
        if kind > 0.92:
            shown = "../" + shown
        lines.append(f"{shown}{separator}{description}".rstrip(" \t") if description else shown)
        if rng.random() < 0.05:
            lines.append("")
    ending = rng.choice(["\n", "\r\n"])
    start = b"\xef\xbb\xbf" if rng.random() < 0.3 else b""
    with open(os.path.join(directory, "DESCRIPT.ION"), "wb") as listing:
        listing.write(start + ending.join(lines).encode() + ending.encode())


def long_name_runs(linux, windows, scratch):
    for seed in range(1, 9):
        areas = {}
        for side in ("linux", "windows"):
            areas[side] = os.path.join(scratch, f"lfn-{side}-{seed}")
            make_long_name_area(areas[side], seed)
        linux_result = run_in_area([linux], areas["linux"], ["/LFN"], b"", timeout=120)
        windows_result = run_in_area([WINE, windows], areas["windows"], ["/LFN"], b"", timeout=120)
        what = f"long-name area {seed}"
        check(linux_result['exit code'] == windows_result['exit code'] == 0, f"{what}: exit code",
              f"linux {linux_result['exit code']}, windows {windows_result['exit code']}")
        for name in ("FILES.BBS", "FILESBBS.ERR"):
            check(linux_result[name] == windows_result[name], f"{what}: {name}",
                  f"--- linux\n{linux_result[name]!r}\n--- windows\n{windows_result[name]!r}")
        check(b"Validated." in windows_result['transcript'], f"{what}: records validated")
    print("long names: 8 areas compared")


def main():
    linux, windows = (os.path.abspath(path) for path in sys.argv[1:3])
    with tempfile.TemporaryDirectory(prefix="quarnel-wine-") as scratch:
        differential(linux, windows, scratch)
        long_name_runs(linux, windows, scratch)
        console_runs(windows, scratch, release_of(linux))
    if failures:
        print(f"{len(failures)} end-to-end checks failed", file=sys.stderr)
        sys.exit(1)
    print("end-to-end under Wine: all checks passed")


if __name__ == "__main__":
    main()

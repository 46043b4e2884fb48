#!/usr/bin/env python3
"""Every fault injected into the real program, one run each.

On a small area (mixed-case names, missing files, invalid lines, a
subfolder; old outputs with a mode, an ACL and an extended attribute, or
none), in the default and the long-name mode, each file call the program
makes is made to fail under strace at its first and last occurrences and
at occurrences spread between (EIO, ENOSPC, EACCES and EINTR at that
occurrence, EIO and ENOSPC also from it on), and the program is killed
(SIGKILL) or asked to stop (SIGTERM) at each output call. After every run:

- exit 0 only with the undisturbed run's outputs, byte for byte; EINTR is
  retried, so it always ends so;
- any other end with a message (standard output or standard error), each
  output its old content whole, its new one whole, or the start of the new
  one (the failure screen's partial listing); after a failure at the
  outputs' naming (line 14465) both old or both new;
- SIGTERM, whenever it comes, ends the program by that signal, each
  output old or new whole, both alike;
- after SIGKILL each output old or new whole, nothing left but a dot-name;
- no dot-name left otherwise (but where the removal of one was refused);
- the listed files and DESCRIPT.ION as they were, a replaced output with
  the old one's mode, owner, ACL and attributes, nothing outside the area
  changed.

Usage: inject.py PROGRAM [--jobs N]. Prints the counts and a closing line
"N passed, N failed"; exits non-zero on any failure, 0 with a note when
strace cannot inject here.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ERRORS = ["EIO", "ENOSPC", "EACCES", "EINTR"]
FROM_ON = ["EIO", "ENOSPC"]
# Occurrences hit between the first and the last, where a call is frequent.
SPREAD = 10
# Calls that are not file calls (the loader's, memory, signals, time).
NOT_FILE_CALLS = {
    "execve", "brk", "mmap", "munmap", "mprotect", "arch_prctl", "set_tid_address",
    "set_robust_list", "rseq", "prlimit64", "rt_sigaction", "rt_sigprocmask",
    "setitimer", "exit_group", "clock_nanosleep", "nanosleep", "getpid", "gettid",
    "futex", "rt_sigreturn", "sigaltstack", "clock_gettime", "getrandom", "madvise",
}
OUTPUT_CALLS = {
    "openat", "openat2", "linkat", "renameat2", "renameat", "unlinkat", "fsync",
    "fdatasync", "write", "ftruncate", "fchmod", "fchown", "fsetxattr", "fremovexattr",
    "close", "ioctl", "flock", "sync_file_range",
}
OUTPUTS = ["FILES.BBS", "FILESBBS.ERR"]
NAMING_LINE = "in line 14465 "

LIST_LINES = [
    "a.txt The first file, with a description long enough to wrap past the width",
    "ReadMe.TXT Mixed-case name on disk",
    "gone.zip A file that is missing",
    "   an invalid line, indented",
    "sub\\inner.zip A file in a subfolder",
    "UPPER.DOC",
    "missing.arj Not here either",
    "notes.txt Short",
]


def make_area(root, old_outputs):
    area = os.path.join(root, "area")
    os.makedirs(os.path.join(area, "Sub"))
    lines = []
    for i in range(4):
        lines += LIST_LINES
        lines.append("a.txt repeated %d" % i)
    with open(os.path.join(area, "DESCRIPT.ION"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())
    for name, text in [("a.txt", "a"), ("readme.txt", "r"), ("Upper.Doc", "u"),
                       ("NOTES.TXT", "n"), ("Sub/Inner.ZIP", "i")]:
        with open(os.path.join(area, name), "w") as f:
            f.write(text)
    if old_outputs:
        for name in OUTPUTS:
            path = os.path.join(area, name)
            with open(path, "wb") as f:
                f.write(b"old " + name.encode() + b"\r\n")
            os.chmod(path, 0o640)
            try:
                os.setxattr(path, "user.note", b"kept")
            except OSError:
                pass
            if shutil.which("setfacl"):
                subprocess.run(["setfacl", "-m", "u:nobody:r", path], check=False,
                               stderr=subprocess.DEVNULL)
    with open(os.path.join(root, "outside.txt"), "w") as f:
        f.write("outside the area")
    return area


def attributes(path):
    st = os.lstat(path)
    try:
        names = sorted(os.listxattr(path, follow_symlinks=False))
        xattrs = {n: os.getxattr(path, n, follow_symlinks=False) for n in names}
    except OSError:
        xattrs = {}
    return (st.st_mode, st.st_uid, st.st_gid, tuple(sorted(xattrs.items())))


def snapshot(root):
    """Every file under root: its bytes and attributes."""
    seen = {}
    for base, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    seen[rel] = (f.read(), attributes(path))
            else:
                seen[rel] = (None, attributes(path))
    return seen


def run(program, root, arguments, inject=None, timeout=60):
    area = os.path.join(root, "area")
    command = [program] + arguments
    if inject:
        command = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + inject] + command
    done = subprocess.run(command, cwd=area, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return done


def occurrences(program, template, arguments, scratch):
    """Per file call, the occurrences (counted from the start) past the loader."""
    root = os.path.join(scratch, "trace")
    shutil.copytree(template, root, symlinks=True)
    log = os.path.join(scratch, "trace.log")
    subprocess.run(["strace", "-f", "-qq", "-o", log, program] + arguments,
                   cwd=os.path.join(root, "area"), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    counts, found, started = {}, {}, False
    for line in open(log):
        match = re.match(r"\d+\s+([a-z0-9_]+)\(", line)
        if not match:
            continue
        call = match.group(1)
        counts[call] = counts.get(call, 0) + 1
        if call == "rseq":
            started = True
        elif started and call not in NOT_FILE_CALLS:
            found.setdefault(call, []).append(counts[call])
    shutil.rmtree(root)
    return found


def sampled(numbers):
    if len(numbers) <= SPREAD + 2:
        return numbers
    step = (len(numbers) - 1) / (SPREAD + 1)
    picked = {numbers[0], numbers[-1]}
    picked.update(numbers[round(step * k)] for k in range(1, SPREAD + 1))
    return sorted(picked)


def injections(found):
    for call, numbers in sorted(found.items()):
        for number in sampled(numbers):
            for error in ERRORS:
                yield "%s:error=%s:when=%d" % (call, error, number), error
            for error in FROM_ON:
                yield "%s:error=%s:when=%d+" % (call, error, number), error
            if call in OUTPUT_CALLS:
                for signal in ("SIGKILL", "SIGTERM"):
                    yield "%s:signal=%s:when=%d" % (call, signal, number), signal


def is_subsequence(lines, within):
    rest = iter(within)
    return all(line in rest for line in lines)


def refused_probe(outputs, new):
    got = [(outputs[n] or b"").split(b"\r\n") for n in OUTPUTS]
    full = [(new[n] or b"").split(b"\r\n") for n in OUTPUTS]
    return is_subsequence(got[0], full[0]) and is_subsequence(full[1], got[1])


def check(case, done, before, after, old, new, injected):
    """The invariants of one run; the list of what broke."""
    broken = []
    code = done.returncode
    out = done.stdout.decode("utf-8", "replace")
    err = done.stderr.decode("utf-8", "replace")
    outputs = {name: after.get(os.path.join("area", name), (None,))[0] for name in OUTPUTS}

    def whole(name):
        return outputs[name] in (old[name], new[name])

    def partial(name):
        got, full = outputs[name], new[name]
        return whole(name) or (got is not None and full is not None and full.startswith(got))

    def alike():
        return (all(outputs[n] == old[n] for n in OUTPUTS) or
                all(outputs[n] == new[n] for n in OUTPUTS))

    if injected == "SIGTERM" and code not in (-15, 143):
        broken.append("SIGTERM ended the run with %d, not by the signal" % code)
    if code == 0:
        # A refused probe (access denied) is a "not found" entry, as the
        # program has it, and nothing else changes.
        if any(outputs[n] != new[n] for n in OUTPUTS) and not (
                injected == "EACCES" and refused_probe(outputs, new)):
            broken.append("exit 0 without the undisturbed outputs")
    elif injected == "EINTR":
        broken.append("EINTR ended the run with %d" % code)
    elif code == -9:
        if not all(whole(n) for n in OUTPUTS):
            broken.append("after SIGKILL an output neither old nor new whole")
    elif code in (-15, 143):
        if not all(whole(n) for n in OUTPUTS) or not alike():
            broken.append("after SIGTERM the outputs not both old or both new whole")
    else:
        message = "Internal Error" in out or "of module QUARNEL" in out or "quarnel:" in err
        # Every write refused from some point on: standard error too.
        if not message and not (case.startswith("write:") and case.endswith("+")):
            broken.append("exit %d without a message" % code)
        if code not in (1, 255):
            broken.append("exit %d is none of the program's" % code)
        if not all(partial(n) for n in OUTPUTS):
            broken.append("exit %d with an output neither old, new nor its start" % code)
        if NAMING_LINE in out + err and not alike():
            broken.append("a failure at the naming left a mixed pair")
    # Everything but the outputs (and dot-names) as it was.
    for rel, (content, attrs) in before.items():
        if os.path.basename(rel) in OUTPUTS:
            continue
        if after.get(rel) != (content, attrs):
            broken.append("%s changed" % rel)
    for rel in after:
        if rel in before or os.path.basename(rel) in OUTPUTS:
            continue
        dot = os.path.basename(rel).startswith(".quarnel-")
        if not dot:
            broken.append("%s left behind" % rel)
        elif code != -9 and "unlinkat" not in case:
            broken.append("dot-name %s left behind" % rel)
    for name in OUTPUTS:
        rel = os.path.join("area", name)
        if rel in before and rel in after and outputs[name] != old[name]:
            if after[rel][1] != before[rel][1]:
                broken.append("%s lost the old output's mode, owner or attributes" % name)
    return broken


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    probe = subprocess.run(["strace", "-qq", "-o", "/dev/null", "-e", "inject=getpid:error=EIO",
                            "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if probe.returncode != 0:
        print("faults: strace cannot inject faults here (no ptrace); skipped")
        print("0 passed, 0 failed, 1 skipped")
        return 0
    start = time.monotonic()
    passed, failures, counts, ends_seen = 0, [], {}, {}
    with tempfile.TemporaryDirectory(prefix="quarnel-faults-") as scratch:
        for mode, arguments in (("default", ["/Q"]), ("long names", ["/Q", "/LFN"])):
            for old_outputs in (True, False):
                label = "%s, %s" % (mode, "old outputs" if old_outputs else "no old outputs")
                template = os.path.join(scratch, "template")
                shutil.rmtree(template, ignore_errors=True)
                os.makedirs(template)
                make_area(template, old_outputs)
                before = snapshot(template)
                old = {n: before.get(os.path.join("area", n), (None,))[0] for n in OUTPUTS}
                clean = os.path.join(scratch, "clean")
                shutil.copytree(template, clean, symlinks=True)
                undisturbed = run(program, clean, arguments)
                clean_after = snapshot(clean)
                shutil.rmtree(clean)
                new = {n: clean_after.get(os.path.join("area", n), (None,))[0] for n in OUTPUTS}
                if undisturbed.returncode != 0 or None in new.values():
                    failures.append((label, "undisturbed", ["the undisturbed run failed"]))
                    continue
                found = occurrences(program, template, arguments, scratch)
                cases = list(injections(found))
                counts[label] = (len(found), len(cases))

                def one(numbered):
                    index, (case, injected) = numbered
                    root = os.path.join(scratch, "run-%d" % index)
                    shutil.copytree(template, root, symlinks=True)
                    try:
                        done = run(program, root, arguments, case)
                    except subprocess.TimeoutExpired:
                        shutil.rmtree(root, ignore_errors=True)
                        return case, ["hung"], "hung"
                    after = snapshot(root)
                    shutil.rmtree(root, ignore_errors=True)
                    return (case, check(case, done, before, after, old, new, injected),
                            done.returncode)

                with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
                    ends = {}
                    for case, broken, code in pool.map(one, enumerate(cases)):
                        ends[code] = ends.get(code, 0) + 1
                        if broken:
                            failures.append((label, case, broken))
                        else:
                            passed += 1
                ends_seen[label] = ends
                if len(ends) < 3:
                    failures.append((label, "all", ["the injections changed nothing"]))
    for label, (calls, runs) in counts.items():
        ends = ", ".join("%s: %d" % (code, n) for code, n in sorted(ends_seen[label].items(),
                                                                     key=lambda e: str(e[0])))
        print("faults: %s: %d file calls, %d runs; ends %s" % (label, calls, runs, ends))
    for label, case, broken in failures:
        print("FAILED %s: %s: %s" % (label, case, "; ".join(broken)))
    print("faults: %.0f s" % (time.monotonic() - start))
    print("%d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

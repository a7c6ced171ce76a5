#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Deletes one statement at a time from the given C++ files, rebuilds what the
change touches, runs the fast tests (and the tests labelled "mutants:FILE")
and reports every mutant that survives or
that takes too long to be killed. Each file is restored after its mutant, and
on any exit. A survivor listed in mutants-equivalent.txt beside this script,
a deletion that changes nothing any test could see, is reported with the
reason written there and fails nothing.

usage: mutants.py BUILD_DIR SLOW_SECONDS FILE...
"""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

BUILD, SLOW = sys.argv[1], float(sys.argv[2])
FILES = sys.argv[3:]


def equivalents():
    """{(file, statement): why} from mutants-equivalent.txt: a line
    "FILE: STATEMENT" as the report prints it, then the reason, indented."""
    known = {}
    key = None
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "mutants-equivalent.txt")) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            if line[0].isspace():
                if key is None:
                    sys.exit("mutants-equivalent.txt: a reason before any statement")
                known[key] = (known[key] + " " + line.strip()).strip()
            else:
                path, stmt = line.rstrip("\n").split(": ", 1)
                key = (path, " ".join(stmt.split()))
                known[key] = ""
    for k, why in known.items():
        if not why:
            sys.exit("mutants-equivalent.txt: no reason for %s: %s" % k)
    return known


def masked(text):
    """The text with comments blanked and literals' contents replaced, same
    length, so that only code is looked at."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i) + 2
        elif text[i] in "\"'":
            j = i + 1
            while j < n and text[j] != text[i]:
                j += 2 if text[j] == "\\" else 1
            out[i + 1:j] = "x" * (j - i - 1)
            i = j + 1
            continue
        else:
            i += 1
            continue
        out[i:j] = [c if c == "\n" else " " for c in text[i:j]]
        i = j
    return "".join(out)



def statements(text):
    """(start, end) of every statement that ends in ';' inside a function
    body: after the last '{', '}', ';' or label, up to and with its ';'.
    The ';' of a for header does not end one."""
    code_text = masked(text)
    out = []
    stack = []  # per open brace: (paren depth outside it, is a code block)
    parens = 0
    start = 0
    for i, c in enumerate(code_text):
        if c == "(":
            parens += 1
        elif c == ")":
            parens -= 1
        elif c == "{":
            head = code_text[start:i]
            code = bool(stack and stack[-1][1]) or bool(re.search(r"\)\s*(const\s*)?(override\s*)?$", head)) \
                or bool(re.search(r"\]\s*(\([^)]*\))?\s*(mutable\s*)?$", head)) \
                or bool(re.search(r"\b(do|else|try)\s*$", head))
            code = code and not re.search(r"\b(class|struct|namespace|enum)\b", head)
            stack.append((parens, code))
            parens = 0
            start = i + 1
        elif c == "}":
            parens = stack.pop()[0] if stack else 0
            start = i + 1
        elif c == ";" and parens == 0:
            if stack and stack[-1][1]:
                s = start
                while s < i and code_text[s].isspace():
                    s += 1
                # A label before a statement stays; the statement goes.
                m = re.match(r"((case\b[^:]*|default)\s*:\s*)+", code_text[s:i + 1])
                if m:
                    s += m.end()
                if code_text[s:i + 1].strip() != ";":
                    out.append((s, i + 1))
            start = i + 1
        elif c == ":" and parens == 0 and code_text[i - 1] != ":" and code_text[i + 1:i + 2] != ":" \
                and re.search(r"(\bcase\b[^;{}:]*|\bdefault\s*|\b(public|private|protected)\s*)$", code_text[start:i]):
            start = i + 1
    return out


def run(cmd, timeout=None):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout)


def fast_tests(path=None):
    """The fast tests as ctest knows them, and with a path the tests labelled
    "mutants:PATH" too, which cover what the fast ones cannot (a window
    manager's frame, Wayland): name, command, environment, the output that
    makes them pass where the exit code does not."""
    found = json.loads(run(["ctest", "--test-dir", BUILD, "--show-only=json-v1"]).stdout)
    out = []
    for t in found["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        labels = props.get("LABELS", [])
        if "fast" not in labels and ("mutants:" + str(path)) not in labels:
            continue
        env = dict(os.environ, **dict(v.split("=", 1) for v in props.get("ENVIRONMENT", [])))
        # A mutant that makes a test function loop for ever is named and
        # ended by Qt Test's watchdog in seconds, not by the time limit.
        env.setdefault("QTEST_FUNCTION_TIMEOUT", "10000")
        out.append({"name": t["name"], "command": t["command"], "env": env,
                    "cwd": props.get("WORKING_DIRECTORY", BUILD),
                    "pass": props.get("PASS_REGULAR_EXPRESSION", [None])[0], "seconds": 0.0, "labels": labels})
    return out


def tests(suite):
    """Runs the suite two at a time, quickest first, and stops at the first
    failure, a failing check in a test's output counting at once:
    (killed, seconds to the kill or to the end, the failing test)."""
    t0 = time.monotonic()
    waiting = sorted(suite, key=lambda t: t["seconds"])
    running = []
    killed_by = ""
    while (waiting or running) and not killed_by:
        while waiting and len(running) < 2:
            t = waiting.pop(0)
            log = tempfile.TemporaryFile(mode="w+")
            p = subprocess.Popen(t["command"], env=t["env"], cwd=t["cwd"], stdout=log,
                                 stderr=subprocess.STDOUT, text=True, start_new_session=True)
            running.append((t, p, time.monotonic(), log))
        time.sleep(0.02)
        for entry in list(running):
            t, p, started, log = entry
            log.seek(0)
            output = log.read()
            if p.poll() is None:
                if not t["pass"] and ("FAIL!  :" in output or "QFATAL" in output):
                    killed_by = t["name"]
                elif time.monotonic() - started > 2 * SLOW:
                    killed_by = t["name"] + " (timed out)"
                continue
            running.remove(entry)
            log.close()
            t["seconds"] = time.monotonic() - started
            ok = re.search(t["pass"], output) is not None if t["pass"] else p.returncode == 0
            if not ok:
                killed_by = t["name"]
                break
    for _, p, _, log in running:
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        p.wait()
        log.close()
    return bool(killed_by), time.monotonic() - t0, killed_by


def main():
    if run(["cmake", "--build", BUILD]).returncode:
        sys.exit("the unmutated tree does not build")
    survivors = slow = total = stillborn = equivalent = 0
    known = equivalents()
    for path in FILES:
        suite = fast_tests(path)
        if not suite:
            sys.exit("no fast test in " + BUILD)
        # The tree as it stands, the previous file's last mutant undone.
        if run(["cmake", "--build", BUILD]).returncode:
            sys.exit("the unmutated tree does not build")
        killed, seconds, by = tests(suite)
        if killed:
            sys.exit("the tests fail before any mutation: " + by)
        extra = sorted(t["name"] for t in suite if "fast" not in t["labels"])
        print(f"{path}: the fast tests{''.join(' and ' + name for name in extra)} pass unmutated in {seconds:.1f} s",
              flush=True)
        original = open(path).read()
        try:
            for s, e in statements(original):
                line = original.count("\n", 0, s) + 1
                stmt = " ".join(original[s:e].split())
                # Keep the line count so that compiler messages still point home.
                mutant = original[:s] + "\n" * original.count("\n", s, e) + original[e:]
                with open(path, "w") as f:
                    f.write(mutant)
                if run(["cmake", "--build", BUILD]).returncode:
                    stillborn += 1
                    continue
                total += 1
                killed, seconds, by = tests(suite)
                where = f"{path}:{line}: {stmt}"
                if not killed and (path, stmt) in known:
                    equivalent += 1
                    print(f"known     {where} ({known[(path, stmt)]})", flush=True)
                elif not killed:
                    survivors += 1
                    print(f"SURVIVED  {where}", flush=True)
                elif seconds > SLOW:
                    slow += 1
                    print(f"SLOW      {where} ({seconds:.0f} s, {by})", flush=True)
                else:
                    print(f"killed    {where} ({seconds:.1f} s, {by})", flush=True)
        finally:
            with open(path, "w") as f:
                f.write(original)
    run(["cmake", "--build", BUILD])
    print(f"{total} mutants built: {survivors} survived, {slow} slow, {equivalent} known to change nothing; "
          f"{stillborn} did not build")
    sys.exit(1 if survivors or slow else 0)


if __name__ == "__main__":
    # Killed or interrupted, the file under mutation is still restored.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a test of a ctest run did not run whole: skipped (exit 77 and
the like), not run, disabled, or a Qt Test function that called QSKIP, was
blacklisted or failed as expected (which ctest counts as passed). Names each
with its reason, from the test's output.

With CONTOLESTO_ALLOW_SKIPS=1 the skips are still listed but fail nothing:
for a person who knowingly lacks a tool.

usage: all-ran.py [--summary CTEST_OUTPUT]... JUNIT_XML...
Each JUNIT_XML is what `ctest --output-junit` wrote. With --summary, when
something is listed or a run failed, ctest's summary from each CTEST_OUTPUT
is printed again, in order, after the list, so that the last one given still
comes last and a failure in an earlier run is not lost above a later one.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET


def reasons(output):
    """The lines in which a test says why it skips."""
    found = [line.strip() for line in output.splitlines()
             if re.match(r"\s*(SKIP:|(SKIP|BPASS|BFAIL|BXPASS|BXFAIL|XFAIL)\s+:)", line)]
    return found or ["(the test gave no reason)"]


def not_run(junit):
    """(test, reasons) of every test in the file that did not run whole."""
    out = []
    for case in ET.parse(junit).getroot().iter("testcase"):
        name = case.get("name")
        output = "".join(e.text or "" for e in case.iter("system-out"))
        status = case.get("status", "run")
        skipped = case.find("skipped")
        if skipped is not None or status in ("notrun", "disabled"):
            why = reasons(output)
            if skipped is not None and skipped.get("message") and why == ["(the test gave no reason)"]:
                why = [skipped.get("message")]
            out.append((name, why))
        elif re.search(r"^(SKIP|BPASS|BFAIL|BXPASS|BXFAIL|XFAIL)\s+:", output, re.M):
            # Qt Test: a function that skipped, was blacklisted or failed as
            # expected leaves the test passed.
            out.append((name, reasons(output)))
    return out


def summary_of(output):
    """ctest's summary in a saved output (from its "tests passed" line on),
    and whether it counts a failure; None where there is none."""
    if not os.path.exists(output):
        return None
    with open(output, errors="replace") as f:
        lines = f.read().splitlines()
    start = max((i for i, line in enumerate(lines) if re.search(r"tests passed, \d+ tests failed out of", line)),
                default=None)
    if start is None:
        return None
    failed = not re.search(r"tests passed, 0 tests failed out of", lines[start])
    return lines[start:], failed


def main(argv):
    summaries = []
    while argv[:1] == ["--summary"]:
        summaries.append(argv[1])
        argv = argv[2:]
    allowed = os.environ.get("CONTOLESTO_ALLOW_SKIPS") == "1"
    found = []
    for junit in argv:
        if not os.path.exists(junit):
            found.append((junit, ["ctest wrote no report: no test ran"]))
            continue
        folder = os.path.basename(os.path.dirname(os.path.abspath(junit)))
        found += [("%s/%s" % (folder, name), why) for name, why in not_run(junit)]
    if found:
        print("== not every test ran" + (" (allowed by CONTOLESTO_ALLOW_SKIPS=1)" if allowed else ""))
        for name, why in found:
            print("  %s:" % name)
            for line in why:
                print("      " + line)
        if not allowed:
            print("Install what is missing (bash scripts/dev.sh test installs every tool) or, knowingly,\n"
                  "run with CONTOLESTO_ALLOW_SKIPS=1.")
    told = {output: summary_of(output) for output in summaries}
    if found or any(t is None or t[1] for t in told.values()):
        for output, t in told.items():
            folder = os.path.basename(os.path.dirname(os.path.abspath(output)))
            print("== ctest's summary in %s/, again" % folder)
            print("\n".join(t[0]) if t else "(none: ctest did not finish there)")
    return 0 if allowed or not found else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

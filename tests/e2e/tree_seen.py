#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A contained test sees the trees it was given wherever they are, and still
leaves nothing in /tmp.

For each place a clone or a build tree may be (a folder of /tmp, deeper in
one, a caller's TMPDIR under /tmp, a link in /tmp to a folder elsewhere, a
folder outside /tmp), a small tree is laid there and a probe runs in it
through contained.py, as ctest runs a test: from its build folder, given its
own script, a source file and an output folder by absolute path, and one in
its environment. The probe reads the source, writes the output, and writes
into /tmp and its TMPDIR. Afterwards the output must be in the tree and
nothing the probe wrote elsewhere may be left (in /tmp itself, only where
the test has a /tmp of its own).

usage: tree_seen.py
"""

import fcntl
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

# As root contained.py gives the test a /tmp of its own (CONTOLESTO_CONTAIN=mark
# takes the other way).
ISOLATED = os.geteuid() == 0 and os.environ.get("CONTOLESTO_CONTAIN") != "mark"
CONTAINED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "contained.py")
PROBE = """set -eu
test "$(cat "$1")" = source
test "$(cat "$LAYOUT")" = source
echo written >"$2/out.txt"
echo scratch >/tmp/contolesto-probe-$3
mktemp -p "${TMPDIR:-/tmp}" contolesto-probe-XXXXXX >"$2/scratch.txt"
"""


def tree_in(place):
    """A source tree with a build folder under PLACE."""
    tree = os.path.join(place, "clone")
    os.makedirs(os.path.join(tree, "build", "out"))
    with open(os.path.join(tree, "probe.sh"), "w") as f:
        f.write(PROBE)
    with open(os.path.join(tree, "layout.txt"), "w") as f:
        f.write("source")
    return tree


def run_case(name, place, env_extra=None):
    tag = "%d-%s" % (os.getpid(), "".join(c if c.isalnum() else "-" for c in name))
    tree = tree_in(place)
    build = os.path.join(tree, "build")
    env = dict(os.environ, LAYOUT=os.path.join(tree, "layout.txt"), **(env_extra or {}))
    done = subprocess.run([sys.executable, CONTAINED, "bash", os.path.join(tree, "probe.sh"),
                           os.path.join(tree, "layout.txt"), os.path.join(build, "out"), tag],
                          cwd=build, env=env, capture_output=True, text=True)
    failures = []
    if done.returncode != 0:
        failures.append("exit %d: %s" % (done.returncode, (done.stderr or done.stdout).strip()))
    out = os.path.join(build, "out", "out.txt")
    if not os.path.exists(out):
        failures.append("its output did not reach the tree")
    if os.path.exists("/tmp/contolesto-probe-" + tag):
        # Only a /tmp of the test's own keeps it; marked tests have a TMPDIR.
        if ISOLATED:
            failures.append("left /tmp/contolesto-probe-" + tag)
        os.remove("/tmp/contolesto-probe-" + tag)
    scratch_list = os.path.join(build, "out", "scratch.txt")
    if os.path.exists(scratch_list):
        scratch = open(scratch_list).read().strip()
        if os.path.exists(scratch):
            failures.append("left its TMPDIR's " + scratch)
            os.remove(scratch)
    return failures


OUTSIDE_PREFIX = ".contolesto-tree-"
held = None  # the lock on this run's folder outside /tmp


def sweep(outside):
    """The folders an earlier run of this test left outside /tmp when it was
    killed (a mutation run kills a whole suite at its first failure): each
    run holds a lock on its own while it lives, so one that can be locked,
    and is older than a creation's moment, is a dead run's."""
    for folder in glob.glob(os.path.join(outside, OUTSIDE_PREFIX + "*")):
        try:
            fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
        except OSError:
            continue
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            if time.time() - os.fstat(fd).st_ctime > 60:
                shutil.rmtree(folder, ignore_errors=True)
        except OSError:
            pass  # a live run's
        finally:
            os.close(fd)


def places():
    """A folder under /tmp and one elsewhere, for the trees: under the TMPDIR
    that this test's own containment gives it, where that is in /tmp, and
    in its build folder, where that is not, so that they go with the test
    however it ends. A build under /tmp puts the other in the home, locked
    while this run lives (sweep)."""
    tmpdir = os.path.realpath(os.environ.get("TMPDIR", "/tmp"))
    cwd = os.path.realpath(os.getcwd())
    work = tempfile.mkdtemp(prefix="contolesto-tree-", dir=tmpdir if (tmpdir + "/").startswith("/tmp/") else "/tmp")
    outside = cwd if not (cwd + "/").startswith("/tmp/") else os.path.expanduser("~")
    sweep(outside)
    elsewhere = tempfile.mkdtemp(prefix=OUTSIDE_PREFIX, dir=outside)
    # Held until the process ends, however it ends.
    global held
    held = os.open(elsewhere, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(held, fcntl.LOCK_EX)
    return work, elsewhere


def main():
    failed = False
    work, elsewhere = places()
    try:
        caller_tmp = os.path.join(work, "callers-tmpdir")
        os.makedirs(caller_tmp)
        link = work + "-link"
        os.symlink(elsewhere, link)
        cases = [
            ("a folder of /tmp", os.path.join(work, "a"), None),
            ("deep under /tmp", os.path.join(work, "b", "c", "d"), None),
            ("a caller's TMPDIR under /tmp", tempfile.mkdtemp(dir=caller_tmp), {"TMPDIR": caller_tmp}),
            ("a link in /tmp to elsewhere", os.path.join(link, "e"), None),
            ("a folder outside /tmp", os.path.join(elsewhere, "f"), None),
        ]
        for name, place, env in cases:
            failures = run_case(name, place, env)
            print("%s: %s" % ("FAIL" if failures else "ok", name))
            for f in failures:
                print("    " + f)
            failed |= bool(failures)
    finally:
        if os.path.islink(work + "-link"):
            os.remove(work + "-link")
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(elsewhere, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

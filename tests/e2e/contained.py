#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a test command so that every process it starts, and every process
those start, dies with it however it ends: SIGKILL from ctest's time limit
included, which no trap or handler of the test itself outlives.

As root, in a process namespace of its own (unshare --pid --kill-child): when
the namespace's first process dies the kernel kills all the others, the
grandchildren that no parent-death signal reaches (the accessibility bus's
dbus-daemon, started by at-spi-bus-launcher) included. And in a network
namespace of its own, whose abstract sockets (where X and D-Bus clients look
first) are the test's alone: an X server in another namespace, of a test
running beside it or of one still dying, takes the same display number,
since the lock file's process is not to be seen from here. Its /tmp is a
tmpfs of its own and its System V shared memory its own, both gone with the
namespace: what killed processes cannot remove (X lock files, the session
bus's socket, scratch folders, lintian's caches) is never left on the machine.
What the test was given that lives under /tmp (its working folder, the paths
among its arguments and in its environment: a clone, a build tree, a
caller's TMPDIR) is bound back into that fresh /tmp at the same place, and
the test does not start unless it sees each of them; its own TMPDIR is the
fresh /tmp.

Otherwise every process of the test carries a mark in its environment, and a
watcher outside the test's process, woken when the test's last holder of a
pipe is gone, kills whatever still carries the mark, then removes the
test's own temporary folder (its TMPDIR).

usage: contained.py COMMAND...   (exits with the command's status)
CONTOLESTO_CONTAIN=mark takes the second way as root too.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MARK = "CONTOLESTO_TEST_MARK"
ISOLATE = ["unshare", "--pid", "--net", "--ipc", "--fork", "--kill-child", "--mount-proc", "--",
           sys.executable, os.path.abspath(__file__), "--inside"]
MS_BIND, MS_REC = 4096, 16384


def given_paths(command):
    """The paths a test is given: its working folder, and every absolute path
    that exists among its arguments and in its environment's values (a
    variable may hold several, as LSAN_OPTIONS's suppressions= does)."""
    words = list(command) + [v for value in os.environ.values() for v in re.split(r"[:;,= ]", value)]
    paths = {os.getcwd()} | {w for w in words if w.startswith("/") and os.path.exists(w)}
    return sorted(os.path.normpath(p) for p in paths)


def under_tmp(path):
    """The entry of /tmp that holds PATH, or None."""
    parts = os.path.normpath(path).split("/")
    return parts[2] if len(parts) > 2 and parts[1] == "tmp" else None


def inside(command):
    """In the namespace: a fresh /tmp with what the test was given bound back."""
    cwd = os.getcwd()
    given = given_paths(command)
    entries = sorted({e for e in map(under_tmp, given) if e})
    libc = ctypes.CDLL(None, use_errno=True)
    old = os.open("/tmp", os.O_RDONLY | os.O_DIRECTORY)  # the machine's /tmp, about to be hidden
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "contolesto-tmp", "/tmp"], check=True)
    for entry in entries:
        source = "/proc/self/fd/%d/%s" % (old, entry)
        target = "/tmp/" + entry
        if os.path.isdir(source):
            os.mkdir(target)
        else:
            open(target, "w").close()
        if libc.mount(source.encode(), target.encode(), None, MS_BIND | MS_REC, None) != 0:
            sys.exit("contained.py: cannot bind %s into the test's /tmp: %s" % (target, os.strerror(ctypes.get_errno())))
    os.close(old)
    unseen = [p for p in given if not os.path.exists(p)]
    if unseen:
        sys.exit("contained.py: the test would not see what it was given: %s" % " ".join(unseen))
    os.chdir(cwd)  # the same folder, now through the bound view
    os.environ["TMPDIR"] = "/tmp"
    os.execvp(command[0], command)


def marked(token):
    """The processes whose environment carries the mark."""
    needle = ("%s=%s" % (MARK, token)).encode() + b"\0"
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                if needle in f.read() + b"\0":
                    found.append(int(name))
        except OSError:  # gone, or not ours
            pass
    return found


def sweep(token):
    """Kills every marked process until none is left; a dying parent may
    still be starting one. Each is asked first, so that an X server removes
    its lock file and socket from /tmp."""
    for pid in marked(token):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    end = time.monotonic() + 1
    while marked(token) and time.monotonic() < end:
        time.sleep(0.02)
    quiet = 0
    while quiet < 3:
        left = marked(token)
        quiet = 0 if left else quiet + 1
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.02)


def watched(command):
    token = "%d-%d" % (os.getpid(), time.monotonic_ns())
    scratch = tempfile.mkdtemp(prefix="contolesto-test-")
    read_end, write_end = os.pipe()  # neither is inherited by the command
    watcher = os.fork()
    if watcher == 0:
        # Outside the test's session, so that what ends the test leaves it.
        os.setsid()
        os.close(write_end)
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        while os.read(read_end, 1):
            pass
        sweep(token)
        shutil.rmtree(scratch, ignore_errors=True)
        os._exit(0)
    os.close(read_end)
    libc = ctypes.CDLL(None, use_errno=True)
    child = subprocess.Popen(command, env=dict(os.environ, **{MARK: token, "TMPDIR": scratch}),
                             preexec_fn=lambda: libc.prctl(1, signal.SIGKILL))  # PR_SET_PDEATHSIG
    # A polite stop reaches the test, whose own clean-up runs first.
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda s, _: child.send_signal(s))
    while True:
        try:
            status = child.wait()
            break
        except InterruptedError:
            continue
    os.close(write_end)
    os.waitpid(watcher, 0)
    return status if status >= 0 else 128 - status


def main(command):
    if command[:1] == ["--inside"]:
        inside(command[1:])
    if os.environ.get("CONTOLESTO_CONTAIN") != "mark" and os.geteuid() == 0 and subprocess.run(ISOLATE + ["true"], capture_output=True).returncode == 0:
        os.execvp(ISOLATE[0], ISOLATE + command)
    sys.exit(watched(command))


if __name__ == "__main__":
    main(sys.argv[1:])

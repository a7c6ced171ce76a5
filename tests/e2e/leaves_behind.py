#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A test that leaves its own behind when it is killed: the fixture on which
killed.py must fail (tests/e2e/bystanders.py runs it).

It starts an X server on a display of its own choosing, as a test given a
fixed display does, which dies with it by SIGKILL, so that the server's
lock file and socket stay in /tmp; a process that leaves its session and
clears its environment (no mark reaches it), holding open a file it made in
/tmp; a process that leaves its session but keeps the environment; and it
writes a file into its TMPDIR. The files OTHERS, there before it started,
it opens, by turns for reading and for appending, and the unmarked process
holds them too: they are someone else's. Then it takes the program's name,
as the program under test would come up, and waits to be killed. What it left is
written to REPORT as JSON. Left processes end by themselves after a minute.

usage: leaves_behind.py REPORT [OTHERS...]
"""

import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPORT, OTHERS = sys.argv[1], sys.argv[2:]
libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG, PR_SET_NAME = 1, 15


def detached(environment, hold=()):
    """A process that leaves this one (forked twice, a session of its own)
    and sleeps for a minute; returns its pid."""
    read_end, write_end = os.pipe()
    if os.fork() == 0:
        os.setsid()
        pid = os.fork()
        if pid:
            os.write(write_end, b"%d" % pid)
            os._exit(0)
        os.close(read_end)
        os.close(write_end)
        for fd in hold:
            os.set_inheritable(fd, True)
        os.execve("/bin/sleep", ["sleep", "60"], environment)
    os.close(write_end)
    pid = int(os.read(read_end, 32))
    os.close(read_end)
    os.wait()
    return pid


def x_server():
    """An X server on a display it takes by the lock file, as one given a
    fixed display does; dies with this process by SIGKILL."""
    for display in range(100, 200):
        lock, socket = "/tmp/.X%d-lock" % display, "/tmp/.X11-unix/X%d" % display
        if os.path.exists(lock):
            continue
        # With no environment: no mark reaches it, so that only SIGKILL ends it.
        x = subprocess.Popen([shutil.which("Xvfb"), ":%d" % display, "-screen", "0", "320x240x24", "-nolisten", "tcp"],
                             env={}, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=lambda: libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL))
        end = time.monotonic() + 20
        while x.poll() is None and time.monotonic() < end:
            try:
                with open(lock) as f:
                    if int(f.read().strip() or 0) == x.pid and os.path.exists(socket):
                        return lock, socket
            except (OSError, ValueError):
                pass
            time.sleep(0.05)
        if x.poll() is None:
            sys.exit("Xvfb did not come up on :%d" % display)
    sys.exit("no free display from :100 to :199")


x_lock, x_socket = x_server()
held, held_path = tempfile.mkstemp(prefix="contolesto-left-", dir="/tmp")
own = os.path.join(os.environ.get("TMPDIR", "/tmp"), "left-in-tmpdir")
with open(own, "w") as f:
    f.write("left\n")
# Another's files, read and appended to; absent in a /tmp of its own.
others = [os.open(path, os.O_RDONLY if n % 2 == 0 else os.O_WRONLY | os.O_APPEND)
          for n, path in enumerate(OTHERS) if os.path.exists(path)]
unmarked = detached({}, hold=[held] + others)
marked = detached(dict(os.environ))
for fd in [held] + others:
    os.close(fd)
with open(REPORT, "w") as f:
    json.dump({"processes": {"unmarked": unmarked, "marked": marked},
               "files": {"held": held_path, "tmpdir": own, "x_lock": x_lock, "x_socket": x_socket}}, f)
libc.prctl(PR_SET_NAME, b"contolesto")
time.sleep(60)

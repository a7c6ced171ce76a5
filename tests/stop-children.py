#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Stops children of a bash script (stop_children in tests/steps.sh): TERM
to each that still runs, then, after GRACE seconds, KILL to any that has not
ended.

A child is named by its pid and its start time (field 22 of /proc/PID/stat,
read when it was started). Bash reaps a child as soon as it ends, and its
pid may then be given to any new process; so each pid is first opened as a
pidfd, which refers to one process for good, and only then is /proc/PID/stat
read: if it shows the shell PARENT as the parent and the same start time,
the pidfd is that child's (a pid cannot come back to a process that once
left it), and every signal goes through the pidfd. A pid that is gone or
shows another process is left alone.

usage: stop-children.py PARENT GRACE PID:START...
Prints what it had to KILL on standard error; exits 0.
"""

import os
import select
import signal
import sys
import time


def state_of(pid):
    """(state, parent pid, start time) of PID, or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid, encoding="utf-8", errors="replace") as f:
            stat = f.read()
    except OSError:
        return None
    name_end = stat.rfind(")")
    fields = stat[name_end + 2:].split()
    return fields[0], int(fields[1]), fields[19]


def name_of(pid):
    try:
        with open("/proc/%d/comm" % pid, encoding="utf-8", errors="replace") as f:
            return f.read().strip()
    except OSError:
        return "?"


def own(parent, pid, start):
    """A pidfd of the child PID started at START, while it runs; else None."""
    try:
        fd = os.pidfd_open(pid)
    except ProcessLookupError:
        return None
    state = state_of(pid)
    if state is None or state[1] != parent or state[2] != start or state[0] in "ZX":
        os.close(fd)
        return None
    return fd


def wait_ended(fds, seconds):
    """The pidfds of FDS whose process has not ended within SECONDS."""
    end = time.monotonic() + seconds
    poller = select.poll()
    for fd in fds:
        poller.register(fd, select.POLLIN)
    running = set(fds)
    while running:
        left = end - time.monotonic()
        if left <= 0:
            break
        for fd, _ in poller.poll(int(left * 1000) + 1):
            running.discard(fd)
            poller.unregister(fd)
    return running


def main():
    parent, grace = int(sys.argv[1]), float(sys.argv[2])
    children = {}
    for word in sys.argv[3:]:
        pid, start = word.split(":")
        fd = own(parent, int(pid), start)
        if fd is not None:
            children[fd] = int(pid)
    for fd in children:
        try:
            signal.pidfd_send_signal(fd, signal.SIGTERM)
        except ProcessLookupError:
            pass
    for fd in wait_ended(list(children), grace):
        print("stop_children: %s (%d) did not end within %g s of TERM: killed" % (name_of(children[fd]),
              children[fd], grace), file=sys.stderr)
        try:
            signal.pidfd_send_signal(fd, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for fd in children:
        os.close(fd)


main()

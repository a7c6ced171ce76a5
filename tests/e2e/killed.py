#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Kills end-to-end tests as ctest kills one whose time ran out, and fails if
anything they started is left running.

Each test is started as ctest would start it, with a mark in its
environment; once the program under test runs (the test is well under way)
its first process gets SIGKILL, which no trap or handler survives. Then no
process may remain that carries the mark or that was not there before and is
one of the test's kind (X server, bus, window manager, compositor, screen
reader, the program), and nothing of the kind it leaves in /tmp (scratch
folders, an X server's lock file and socket, a session bus's socket) may be
new there. Whatever is found is named, then killed or removed.

usage: killed.py BUILD_DIR TEST...
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

BUILD, TESTS = sys.argv[1], sys.argv[2:]
MARK = "CONTOLESTO_KILLED_MARK"
# What an end-to-end test starts, by command name (cut to 15 characters).
KINDS = {"Xvfb", "Xwayland", "dbus-daemon", "at-spi-bus-laun", "at-spi2-registr", "openbox", "weston", "orca",
         "contolesto"}


def processes():
    """pid: (command name, carries which marks)"""
    out = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % name) as f:
                comm = f.read().strip()
            with open("/proc/%s/environ" % name, "rb") as f:
                environ = f.read()
        except OSError:
            continue
        out[int(name)] = (comm, environ)
    return out


def left_in_tmp():
    """What an end-to-end test could leave in /tmp, by name."""
    names = os.listdir("/tmp")
    sockets = ["/tmp/.X11-unix/" + n for n in os.listdir("/tmp/.X11-unix")] if os.path.isdir("/tmp/.X11-unix") else []
    return {"/tmp/" + n for n in names if n.startswith(("contolesto-", "dbus-", ".X")) and n != ".X11-unix"} | set(sockets)


def command_of(test):
    shown = subprocess.run(["ctest", "--test-dir", BUILD, "--show-only=json-v1"],
                           capture_output=True, text=True, check=True).stdout
    found = [t for t in json.loads(shown)["tests"] if t["name"] == test]
    if len(found) != 1:
        sys.exit("FAIL: no test %s in %s" % (test, BUILD))
    props = {p["name"]: p["value"] for p in found[0].get("properties", [])}
    env = dict(os.environ, **dict(v.split("=", 1) for v in props.get("ENVIRONMENT", [])))
    return found[0]["command"], env, props.get("WORKING_DIRECTORY", BUILD)


def check(test):
    command, env, cwd = command_of(test)
    token = "%s-%d" % (test, time.monotonic_ns())
    needle = ("%s=%s" % (MARK, token)).encode() + b"\0"
    env[MARK] = token
    before = set(processes())
    files_before = left_in_tmp()
    test_process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)

    def ours(procs):
        return {pid: comm for pid, (comm, environ) in procs.items()
                if pid != test_process.pid and (needle in environ + b"\0" or (pid not in before and comm in KINDS
                                                                             and pid != os.getpid()))}

    end = time.monotonic() + 120
    while not any(comm == "contolesto" and needle in environ + b"\0"
                  for comm, environ in processes().values()):
        if test_process.poll() == 77:
            print("SKIP: %s skips here, so it cannot be killed" % test, flush=True)
            sys.exit(77)
        if test_process.poll() is not None:
            sys.exit("FAIL: %s ended (status %d) before its program ran" % (test, test_process.returncode))
        if time.monotonic() > end:
            test_process.kill()
            sys.exit("FAIL: %s never started its program" % test)
        time.sleep(0.05)
    time.sleep(1)  # well under way: the program has its window, the buses run
    running = ours(processes())
    test_process.send_signal(signal.SIGKILL)
    test_process.wait()
    # The kernel kills what dies with the test at once; give it a moment.
    end = time.monotonic() + 5
    while True:
        left = ours(processes())
        if not left or time.monotonic() > end:
            break
        time.sleep(0.1)
    print("%s: SIGKILL with %d processes running (%s); left: %s" % (
        test, len(running), ", ".join(sorted(set(running.values()))),
        ", ".join("%s (%d)" % (comm, pid) for pid, comm in sorted(left.items())) or "none"), flush=True)
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    files = sorted(left_in_tmp() - files_before)
    print("%s: left in /tmp: %s" % (test, ", ".join(files) or "nothing"), flush=True)
    for path in files:
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        elif os.path.lexists(path):
            os.unlink(path)
    return not left and not files


def main():
    results = [check(test) for test in TESTS]
    if not all(results):
        print("FAIL: a killed test left processes or files behind", flush=True)
        return 1
    print("PASS: nothing left behind", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

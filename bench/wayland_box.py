#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens and closes the error box many times on Weston, as a person would,
and counts how often the program dies while the box closes.

Weston runs on its X11 back end inside a private Xvfb (as in
tests/e2e/wayland.py). A bad first operand and Tab open the box; a press on
its OK button closes it; the focus comes back to the operand, still bad, and
Tab opens the next box. A program that dies is started again, and its last
words (an assertion of libwayland, a sanitizer's report) are kept.
Optionally busy loops, started and stopped by this script, load the machine,
and the program writes libwayland's protocol log (WAYLAND_DEBUG=1, as
tests/e2e/wayland.py has it), which slows every message it handles.

usage: wayland_box.py [--busy N] [--per-program N] [--protocol-log] PROGRAM QT_PLUGIN_DIR BOXES
--per-program N starts the program again after N boxes (a program's first
boxes may differ from its later ones). Prints one line per death and a
summary: boxes closed, deaths.
Run it under tests/e2e/contained.py, as the end-to-end tests are.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import session  # noqa: E402
from session import alert, fail, focused, wait_for, xdo  # noqa: E402

arguments = argparse.ArgumentParser()
arguments.add_argument("--busy", type=int, default=0)
arguments.add_argument("--per-program", type=int, default=0)
arguments.add_argument("--protocol-log", action="store_true")
arguments.add_argument("program")
arguments.add_argument("qt_plugins")
arguments.add_argument("boxes", type=int)
options = arguments.parse_args()
PROGRAM, QT_PLUGINS, BOXES, BUSY = options.program, options.qt_plugins, options.boxes, options.busy
PROTOCOL_LOG = options.protocol_log
session.need(("weston",), [] if glob.glob(os.path.join(QT_PLUGINS, "platforms", "libqwayland-*.so"))
             else ["Qt's Wayland platform plugin (qt6-wayland) in " + QT_PLUGINS])

scratch = tempfile.mkdtemp(prefix="contolesto-wayland-box-")
session.at_cleanup(lambda: shutil.rmtree(scratch, ignore_errors=True))
runtime = os.path.join(scratch, "runtime")
os.mkdir(runtime, 0o700)

for _ in range(BUSY):
    session.spawn(["sh", "-c", "while :; do :; done"])

session.start_x("1280x1024")
session.start_buses(runtime)
wayland_env, weston_origin = session.start_weston(runtime, os.path.join(scratch, "weston.log"))

import pyatspi  # noqa: E402  (needs the buses above)

program_env = dict(wayland_env, QT_QPA_PLATFORM="wayland")
if PROTOCOL_LOG:
    program_env["WAYLAND_DEBUG"] = "1"
program_env.pop("DISPLAY", None)
VIEW = re.compile(r"View \d+ \(role xdg_toplevel, PID (\d+), surface ID \d+, top-level window '([^']*)'.*\n"
                  r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n"
                  r"(?:\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\])?")


class Died(Exception):
    pass


def alive(predicate, what, timeout):
    """wait_for, but a death of the program is counted, not a failure."""
    end = time.time() + timeout * session.TIME_SCALE
    while True:
        if session.program.poll() is not None:
            raise Died(what)
        session.pump()
        try:
            value = predicate()
            if value:
                return value
        except Exception:
            pass
        if time.time() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.02)


def click_at(x, y):
    session.click_at(weston_origin[0] + x, weston_origin[1] + y)


def start():
    """The program, its window active and the first operand bad; returns its log."""
    log = os.path.join(scratch, "program-%d.log" % time.monotonic_ns())
    with open(log, "w") as f:
        session.start_program([PROGRAM], program_env, stderr=f)
    session.find_application(timeout=20)
    scene = alive(lambda: [m for m in VIEW.finditer(subprocess.run(
        ["weston-debug", "scene-graph"], env=wayland_env, capture_output=True, text=True, timeout=5).stdout)
        if int(m.group(1)) == session.program.pid and m.group(7)], "the window on Weston's screen", 20)
    client = (int(scene[0].group(7)), int(scene[0].group(8)))
    left, top, width, height = session.LAYOUT["Primo operando"]
    click_at(client[0] + left + width // 2, client[1] + top + height // 2)
    alive(lambda: focused("Primo operando"), "the focus in the first operand box", 5)
    xdo("key", "ctrl+a")
    xdo("type", "abc")
    return log


def box_once():
    xdo("key", "Tab")
    box = alive(alert, "the error box", 5)
    ok = alive(lambda: pyatspi.findDescendant(box, lambda x: x.getRoleName() == "push button"), "its OK button", 5)
    # The box is a window of its own: OK's place on the screen is the box's
    # place plus OK's place in it.
    at = ok.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    origin = alive(lambda: [(int(m.group(7)), int(m.group(8))) for m in VIEW.finditer(subprocess.run(
        ["weston-debug", "scene-graph"], env=wayland_env, capture_output=True, text=True, timeout=5).stdout)
        if int(m.group(1)) == session.program.pid and m.group(2) == "contolesto" and m.group(7)],
        "the box on Weston's screen", 5)[0]
    click_at(origin[0] + at.x + at.width // 2, origin[1] + at.y + at.height // 2)
    alive(lambda: not alert() and focused("Primo operando"), "the box to close and the focus to come back", 5)


closed = deaths = programs = 0
began = time.time()
while closed < BOXES:
    log = start()
    programs += 1
    try:
        for _ in range(min(BOXES - closed, options.per_program or BOXES)):
            box_once()
            closed += 1
    except Died as died:
        deaths += 1
        with open(log, errors="replace") as f:
            words = [line.strip() for line in f if line.strip() and not re.match(r"\[\s*\d+\.\d+\]", line)]
        print("death %d after %d boxes, waiting for %s, status %d: %s" % (
            deaths, closed, died, session.program.returncode, " | ".join(words[-3:])[:400]), flush=True)
    else:
        session.program.kill()
        session.program.wait()
    session.children.remove(session.program)
    os.remove(log)
print("boxes closed: %d, deaths: %d, programs: %d, busy loops: %d, protocol log: %s, %.0f s"
      % (closed, deaths, programs, BUSY, "on" if PROTOCOL_LOG else "off", time.time() - began), flush=True)

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program as a native Wayland client under Weston, used as a person
would: Weston runs on its X11 back end inside a private Xvfb, so xdotool's
presses and keys on Weston's window reach the program as real Wayland seat
input. What the window shows is read back through the accessibility bus
(AT-SPI), where the window sits and how large it is from Weston's own scene
graph, and what the program asked of the compositor from its protocol log.

usage: wayland.py PROGRAM SCREENSHOT_DIR QT_PLUGIN_DIR
Exits with 77 (skipped) when Weston or Qt's Wayland plugin is missing.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session  # noqa: E402
from session import OUTER, alert, board, choices, fail, focused, pump, text, wait_for, xdo  # noqa: E402

PROGRAM, SHOTS, QT_PLUGINS = sys.argv[1], sys.argv[2], sys.argv[3]
session.need(("weston", "weston-debug", "weston-screenshooter"),
             [] if glob.glob(os.path.join(QT_PLUGINS, "platforms", "libqwayland-*.so"))
             else ["Qt's Wayland platform plugin (qt6-wayland) in " + QT_PLUGINS])
# Where the window is pressed: the controls, and a place between the choices
# and the verdict that moves no focus.
PLACES = dict(session.LAYOUT, background=(290, 290, 40, 40))

os.makedirs(SHOTS, exist_ok=True)
scratch = tempfile.mkdtemp(prefix="contolesto-wayland-")
session.at_cleanup(lambda: shutil.rmtree(scratch, ignore_errors=True))
runtime = os.path.join(scratch, "runtime")
os.mkdir(runtime, 0o700)
protocol_log = os.path.join(scratch, "program.log")
weston_log = os.path.join(scratch, "weston.log")


def program_errors():
    """The program's own messages, without the protocol dump."""
    try:
        with open(protocol_log, errors="replace") as f:
            lines = [line for line in f if not re.match(r"\[\s*\d+\.\d+\]", line)]
        return "".join(lines[-30:])
    except OSError:
        return ""


def tell_logs():
    errors = program_errors()
    if errors:
        print("program's messages:\n" + errors, flush=True)
    try:
        with open(weston_log, errors="replace") as f:
            print("weston's log, last lines:\n" + "".join(f.readlines()[-15:]), flush=True)
    except OSError:
        pass


session.at_failure(tell_logs)

# A private X server, session bus and accessibility bus, as for the journey,
# the buses' sockets in the runtime folder that Weston's goes in. The X
# screen is larger than Weston's window, so that the pointer can enter it
# (below).
session.start_x("1280x1024")
session.start_buses(runtime)

# Weston in a window of that X server; its Wayland socket in a private
# runtime folder. --debug lets weston-debug and weston-screenshooter in.
wayland_env, weston_origin = session.start_weston(runtime, weston_log)

import pyatspi  # noqa: E402  (needs the buses above)

# The program, a Wayland client only: no X display to fall back to.
program_env = dict(wayland_env, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1")
program_env.pop("DISPLAY", None)
with open(protocol_log, "w") as log:
    app_proc = session.start_program([PROGRAM], program_env, stderr=log)

VIEW = re.compile(r"View \d+ \(role xdg_toplevel, PID (\d+), surface ID \d+, top-level window '([^']*)'.*\n"
                  r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n"
                  r"(?:\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\])?")


def toplevels():
    """The program's windows on Weston's screen, topmost first: title,
    outer bounds (left, top, width, height), opaque part (the client area)."""
    scene = subprocess.run(["weston-debug", "scene-graph"], env=wayland_env, capture_output=True,
                           text=True, timeout=5).stdout
    found = []
    for m in VIEW.finditer(scene):
        if int(m.group(1)) != app_proc.pid:
            continue
        x1, y1, x2, y2 = (int(v) for v in m.group(3, 4, 5, 6))
        opaque = None
        if m.group(7):
            ox1, oy1, ox2, oy2 = (int(v) for v in m.group(7, 8, 9, 10))
            opaque = (ox1, oy1, ox2 - ox1, oy2 - oy1)
        found.append((m.group(2), (x1, y1, x2 - x1, y2 - y1), opaque))
    return found


app = session.find_application(timeout=20)
main = wait_for(lambda: [t for t in toplevels() if t[0] == "Contolesto" and t[2]], "the window on Weston's screen")
if len(main) != 1:
    fail("%d main windows on Weston's screen" % len(main))
_, outer, client = main[0]
frame = wait_for(lambda: app.getChildAtIndex(0), "the window on the accessibility bus")
extents = frame.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
print("window: outer %dx%d at %d,%d (the compositor's choice), client %dx%d, decorations %d,%d,%d,%d"
      % (outer[2], outer[3], outer[0], outer[1], extents.width, extents.height, client[0] - outer[0],
         client[1] - outer[1], outer[0] + outer[2] - client[0] - client[2],
         outer[1] + outer[3] - client[1] - client[3]), flush=True)
if outer[2:] != OUTER:
    fail("outer size %dx%d, expected %dx%d" % (outer[2], outer[3], *OUTER))
if (extents.width, extents.height) != client[2:]:
    fail("the client area is %dx%d, Weston shows %dx%d" % (extents.width, extents.height, *client[2:]))
if client[2] >= OUTER[0] or client[3] >= OUTER[1]:
    fail("no room for Qt's title bar inside the outer size")
controls = [bounds for name, bounds in session.DESIGNED.items() if name != "fmContolesto"]
if extents.width <= max(l + w for l, _, w, _ in controls) or extents.height <= max(t + h for _, t, _, h in controls):
    fail("the client area is smaller than the controls' extent")


def click_at(x, y):
    """A press at a point of Weston's screen."""
    session.click_at(weston_origin[0] + x, weston_origin[1] + y)


def spot(where, dx=None):
    """Where a place of the main window is pressed on Weston's screen."""
    left, top, width, height = PLACES[where]
    return client[0] + left + (width // 2 if dx is None else dx), client[1] + top + height // 2


def press(where, dx=None):
    click_at(*spot(where, dx))


def next_problem():
    return session.next_problem(press)


def screenshot(name):
    before = set(os.listdir(scratch))
    subprocess.run(["weston-screenshooter"], cwd=scratch, env=wayland_env, check=False, timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    new = [f for f in os.listdir(scratch) if f not in before and f.endswith(".png")]
    if not new:
        fail("weston-screenshooter wrote no screenshot")
    shutil.move(os.path.join(scratch, new[0]), os.path.join(SHOTS, "wayland-" + name + ".png"))


def shown():
    """Everything a press on the main window could change."""
    return [text(name) for name in ("Primo operando", "Operatore", "Secondo operando", "Esito", "Punteggio")] + \
        [c.name for c in choices()]


answers = session.Answers(press)
select = answers.select


def closed_surfaces(title):
    """For each Wayland surface of the program's top-levels titled title that
    has been destroyed: how many of the frame callbacks it asked for were
    still unanswered (no "done" dispatched) when it went, and how long after
    the last press or release of a pointer button (in ms). Qt's Wayland plugin
    takes the answers on a thread of its own, and one that comes as the
    window goes can crash it: a window must go with none pending, and as soon
    as the compositor has answered its last frame, not at the end of the
    program's own time limit for that answer (2 s)."""
    surface_of, toplevel_of, titled, pending, found = {}, {}, set(), {}, []
    button_at = None
    with open(protocol_log, errors="replace") as f:
        for line in f:
            stamp = re.match(r"\[\s*(\d+\.\d+)\]", line)
            if stamp and re.search(r"\] wl_pointer@\d+\.button\(", line):
                button_at = float(stamp[1])
            elif m := re.search(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), "
                              r"wl_surface@(\d+)\)", line):
                surface_of[m[1]] = m[2]
            elif m := re.search(r"-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", line):
                toplevel_of[m[2]] = surface_of.get(m[1])
            elif m := re.search(r'-> xdg_toplevel@(\d+)\.set_title\("([^"]*)"\)', line):
                if m[2] == title and toplevel_of.get(m[1]):
                    titled.add(toplevel_of[m[1]])
            elif m := re.search(r"-> wl_surface@(\d+)\.frame\(new id wl_callback@(\d+)\)", line):
                pending.setdefault(m[1], set()).add(m[2])
            elif m := re.search(r"\] wl_callback@(\d+)\.done\(", line):
                for callbacks in pending.values():
                    callbacks.discard(m[1])
            elif m := re.search(r"-> wl_surface@(\d+)\.destroy\(\)", line):
                if m[1] in titled:
                    after = float(stamp[1]) - button_at if stamp and button_at is not None else None
                    found.append((len(pending.get(m[1], ())), after))
                titled.discard(m[1])  # its number may be given again
                pending.pop(m[1], None)
    return found


# A compositor answers a frame within a frame or two (2 to 70 ms measured
# here at a load of 60); a second is far from both that and the limit.
CLOSE_LIMIT_MS = 1000


def check_closed(what, found):
    if len(found) != 1 or found[0][0] != 0:
        fail("%s went with frame callbacks unanswered: %s" % (what, found))
    if found[0][1] is None or not 0 <= found[0][1] < CLOSE_LIMIT_MS:
        fail("%s went %s ms after the button, not once its last frame was answered" % (what, found[0][1]))
    print("%s went %.0f ms after the button, no frame unanswered" % (what, found[0][1]), flush=True)


# 1. A new window is not always active: press it once, as a person would.
press("background")
wait_for(lambda: frame.getState().contains(pyatspi.STATE_ACTIVE), "the window to be active", timeout=5)
if not focused("Primo operando"):
    fail("the first operand box has not the focus at start")
a, op, b, values = board()
print("first board: %d %s %d, choices %s" % (a, op, b, values), flush=True)

# 2. A wrong and a right answer on a problem that is not a division.
while op == "/":
    a, op, b, values = next_problem()
smallest = values.index(min(values)) + 1
select(1 if smallest != 1 else 2, a, op, b, values)
select(smallest, a, op, b, values)
print("wrong then right on %d %s %d: verdicts as expected" % (a, op, b), flush=True)

# 3. A division answered right on a choice that shows the remainder.
for _ in range(400):
    a, op, b, values = next_problem()
    if op == "/" and b and a % b and values.index(min(values)) != 0:
        break
else:
    fail("no division with a remainder came up")
print("division %d / %d, verdict %r" % (a, b, select(values.index(min(values)) + 1, a, op, b, values)), flush=True)

# 4. The score.
answers.check_score()
screenshot("window")

# 5. A bad first operand: one error box, modal and on top; then the focus back.
box, ok_button = session.enter_bad_operand(press)
shown_before = shown()
windows = wait_for(lambda: len(toplevels()) == 2 and toplevels(), "the error box on Weston's screen", timeout=5)
titles = [title for title, _, _ in windows]
print("the program's windows, topmost first: %s" % titles, flush=True)
if titles != ["contolesto", "Contolesto"]:
    fail("the error box is not the one window above the main one")
screenshot("error-box")
_, box_outer, box_client = windows[0]


def covered(where):
    x, y = spot(where)
    return box_outer[0] <= x < box_outer[0] + box_outer[2] and box_outer[1] <= y < box_outer[1] + box_outer[3]


# Modal: a press on the main window, where the box does not cover it, does
# nothing while the box is up. The press reaches the program before the one
# on OK, so once the box has closed, whatever the first did has been done.
uncovered = [where for where in ("CONTINUA", "Risposta 1", "Risposta 4", "PUNTEGGIO") if not covered(where)]
if not uncovered:
    fail("the error box covers every control tried")
press(uncovered[0], dx=100 if uncovered[0].startswith("Risposta") else None)
pump()
if shown() != shown_before or not alert():
    fail("a press on %s got past the error box" % uncovered[0])
ok = ok_button.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
click_at(box_client[0] + ok.x + ok.width // 2, box_client[1] + ok.y + ok.height // 2)
wait_for(lambda: not alert(), "the error box to close", timeout=5)
gone = wait_for(lambda: closed_surfaces("contolesto"), "the error box's surface to go", timeout=5)
check_closed("the error box's surface", gone)
wait_for(lambda: focused("Primo operando"), "the focus back in the first operand box", timeout=3)
if shown() != shown_before:
    fail("a press on %s got past the error box" % uncovered[0])
if text("Primo operando") != "abc":
    fail("the box lost the user's text")
# A second box would come in the same turn of the program's event loop as
# the focus coming back. On Weston's screen it would also take the keyboard,
# so the digit typed next reaching the first box bounds the wait for it there.
if alert():
    fail("a second error box")
xdo("type", "5")  # the text came back selected: typing replaces it
wait_for(lambda: text("Primo operando") == "5", "the typed digit to replace the text", timeout=3)
if alert() or len(toplevels()) != 1:
    fail("a second error box")
xdo("key", "Tab")
wait_for(lambda: focused("Operatore"), "Tab to leave the corrected box", timeout=3)
if alert():
    fail("an error box for a good operand")
print("after the error box: the focus came back, typing replaced the text", flush=True)

# 6. Keyboard only: Alt+digit answers a new problem.
session.answer_by_keyboard(press)

# 7. ESCI ends the program at once.
session.quit_by_esci(press)
check_closed("the window's surface", closed_surfaces("Contolesto"))

# 8. The compositor never saw the main window at another size: no fit that
# waits for a window manager's frame resized it after it was shown.
with open(protocol_log, errors="replace") as f:
    log = f.read()
first = re.search(r"get_xdg_surface\(new id (xdg_surface@\d+),", log)
if not first:
    fail("the program made no Wayland window")
sizes = re.findall(re.escape(first.group(1)) + r"\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)", log)
if not sizes or any((int(w), int(h)) != OUTER for _, _, w, h in sizes):
    fail("the window's size as told to the compositor: %s" % sorted(set(sizes)))
print("the window was %dx%d throughout (%d geometry updates)" % (*OUTER, len(sizes)), flush=True)
print("PASS: wayland", flush=True)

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

import atexit
import ctypes
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM, SHOTS, QT_PLUGINS = sys.argv[1], sys.argv[2], sys.argv[3]
OUTER = (795, 599)  # the designed outer size, Qt's title bar and borders included
BLANKS = " " * 40
LAYOUT = {  # left, top, width, height within the client area
    "Primo operando": (32, 72, 209, 45),
    "CONTINUA": (32, 392, 105, 65),
    "PUNTEGGIO": (160, 392, 121, 65),
    "ESCI": (32, 488, 249, 41),
    "Risposta 1": (56, 192, 113, 25),
    "Risposta 2": (56, 240, 113, 33),
    "Risposta 3": (56, 288, 113, 33),
    "Risposta 4": (56, 336, 113, 33),
    "background": (290, 290, 40, 40),  # between the choices and the verdict: moves no focus
}

missing = [tool for tool in ("weston", "weston-debug", "weston-screenshooter") if not shutil.which(tool)]
if not glob.glob(os.path.join(QT_PLUGINS, "platforms", "libqwayland-*.so")):
    missing.append("Qt's Wayland platform plugin (qt6-wayland) in " + QT_PLUGINS)
if missing:
    print("SKIP: not installed: " + ", ".join(missing), flush=True)
    sys.exit(77)

os.makedirs(SHOTS, exist_ok=True)
scratch = tempfile.mkdtemp(prefix="contolesto-wayland-")
runtime = os.path.join(scratch, "runtime")
os.mkdir(runtime, 0o700)
protocol_log = os.path.join(scratch, "program.log")
weston_log = os.path.join(scratch, "weston.log")
children = []


libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def die_with_test():
    # Even a test killed outright takes what it started with it.
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(args, **kw):
    kw.setdefault("stdout", subprocess.DEVNULL)
    p = subprocess.Popen(args, start_new_session=True, preexec_fn=die_with_test, **kw)
    children.append(p)
    return p


def cleanup():
    while children:
        p = children.pop()
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        p.wait()
    shutil.rmtree(scratch, ignore_errors=True)


# Whatever way the test ends, nothing it started stays behind.
atexit.register(cleanup)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))


def program_errors():
    """The program's own messages, without the protocol dump."""
    try:
        with open(protocol_log, errors="replace") as f:
            lines = [line for line in f if not re.match(r"\[\s*\d+\.\d+\]", line)]
        return "".join(lines[-30:])
    except OSError:
        return ""


def fail(message):
    print("FAIL:", message, flush=True)
    errors = program_errors()
    if errors:
        print("program's messages:\n" + errors, flush=True)
    try:
        with open(weston_log, errors="replace") as f:
            print("weston's log, last lines:\n" + "".join(f.readlines()[-15:]), flush=True)
    except OSError:
        pass
    cleanup()
    sys.exit(1)


def wait_until(predicate, what, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


# A private X server, session bus and accessibility bus, as for the journey.
read_fd, write_fd = os.pipe()
spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
      pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
os.close(write_fd)
with os.fdopen(read_fd) as f:
    display = f.readline().strip()
if not display:
    fail("Xvfb did not start")
os.environ["DISPLAY"] = ":" + display
os.environ["XDG_RUNTIME_DIR"] = runtime  # the buses' sockets too go with the test
bus = spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
os.environ.pop("AT_SPI_BUS_ADDRESS", None)  # with it Qt 6.4 never registers
spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stderr=subprocess.DEVNULL)
time.sleep(0.3)
spawn(["/usr/libexec/at-spi2-registryd"], stderr=subprocess.DEVNULL)

# Weston in a window of that X server; its Wayland socket in a private
# runtime folder. --debug lets weston-debug and weston-screenshooter in.
SOCKET = "contolesto-wayland"
wayland_env = dict(os.environ, WAYLAND_DISPLAY=SOCKET)
wayland_env.pop("WAYLAND_SOCKET", None)
spawn(["weston", "--backend=x11-backend.so", "--use-pixman", "--no-config", "--debug",
       "--socket=" + SOCKET, "--width=1024", "--height=768", "--log=" + weston_log],
      env=wayland_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wait_until(lambda: os.path.exists(os.path.join(runtime, SOCKET)), "Weston's Wayland socket")

import pyatspi  # noqa: E402  (needs the bus above)
from gi.repository import GLib  # noqa: E402


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(predicate, what, timeout=10.0):
    def attempt():
        pump()
        try:
            return predicate()
        except Exception:  # the tree is still being built
            return None
    return wait_until(attempt, what, timeout)


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


weston_window = wait_until(lambda: xdo("search", "--class", "Weston Compositor").split(), "Weston's window")[0]
geometry = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", weston_window).split())
weston_origin = (int(geometry["X"]), int(geometry["Y"]))

# The program, a Wayland client only: no X display to fall back to.
program_env = dict(wayland_env, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   WAYLAND_DEBUG="1")
program_env.pop("DISPLAY", None)
with open(protocol_log, "w") as log:
    app_proc = spawn([PROGRAM], env=program_env, stdout=subprocess.DEVNULL, stderr=log)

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


def application():
    for a in pyatspi.Registry.getDesktop(0):
        if a and a.name == "contolesto":
            return a
    return None


app = wait_for(application, "the program on the accessibility bus", timeout=20)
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
if extents.width < 762 or extents.height < 530:
    fail("the client area is smaller than the controls' extent")


def find(predicate):
    return pyatspi.findDescendant(app, predicate)


def control(name):
    found = find(lambda a: a.name == name and a.getRoleName() != "filler")
    if not found:
        fail("no control named " + name)
    return found


def choices():
    return [find(lambda a, n=n: a.getRoleName() == "radio button" and a.description == "Risposta %d" % n)
            for n in range(1, 5)]


def text(name):
    return control(name).queryText().getText(0, -1)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def focused(name):
    return control(name).getState().contains(pyatspi.STATE_FOCUSED)


def click_at(x, y):
    """A press at a point of Weston's screen."""
    xdo("mousemove", weston_origin[0] + x, weston_origin[1] + y)
    xdo("click", "1")
    time.sleep(0.15)


def press(where, dx=None):
    left, top, width, height = LAYOUT[where]
    click_at(client[0] + left + (width // 2 if dx is None else dx), client[1] + top + height // 2)


def screenshot(name):
    before = set(os.listdir(scratch))
    subprocess.run(["weston-screenshooter"], cwd=scratch, env=wayland_env, check=False, timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    new = [f for f in os.listdir(scratch) if f not in before and f.endswith(".png")]
    if not new:
        fail("weston-screenshooter wrote no screenshot")
    shutil.move(os.path.join(scratch, new[0]), os.path.join(SHOTS, "wayland-" + name + ".png"))


def board():
    a, op, b = text("Primo operando"), text("Operatore"), text("Secondo operando")
    values = [int(c.name) for c in choices()]
    return int(a), op, int(b), values


def shown():
    """Everything a press on the main window could change."""
    return [text(name) for name in ("Primo operando", "Operatore", "Secondo operando", "Esito", "Punteggio")] + \
        [c.name for c in choices()]


def result_of(a, op, b):
    if op == "+":
        return a + b, 0
    if op == "-":
        return a - b, 0
    if op == "*":
        return a * b, 0
    return a // b, a % b


def expected_verdict(n, value, result, op, resto):
    if value == result:
        v = "    ESATTO!" if n == 1 else "ESATTO!"
        if n != 1 and op == "/":
            v += BLANKS + ("Resto=" if n == 4 else "RESTO=") + str(resto)
        return v
    v = "ERRATO!" + BLANKS + "RISPOSTA ESATTA=" + str(result)
    if op == "/":
        v += BLANKS + "RESTO=" + str(resto)
    return v


right = wrong = 0


def select(n, a, op, b, values):
    global right, wrong
    result, remainder = result_of(a, op, b)
    press("Risposta %d" % n, dx=100)  # far right of the bounds, past the caption
    want = expected_verdict(n, values[n - 1], result, op, remainder)
    wait_for(lambda: text("Esito") == want, "the verdict %r" % want, timeout=3)
    if values[n - 1] == result:
        right += 1
    else:
        wrong += 1
    return want


# 1. A new window is not always active: press it once, as a person would.
press("background")
wait_for(lambda: frame.getState().contains(pyatspi.STATE_ACTIVE), "the window to be active", timeout=5)
if not focused("Primo operando"):
    fail("the first operand box has not the focus at start")
a, op, b, values = board()
print("first board: %d %s %d, choices %s" % (a, op, b, values), flush=True)

# 2. A wrong and a right answer on a problem that is not a division.
while op == "/":
    press("CONTINUA")
    a, op, b, values = board()
smallest = values.index(min(values)) + 1
select(1 if smallest != 1 else 2, a, op, b, values)
select(smallest, a, op, b, values)
print("wrong then right on %d %s %d: verdicts as expected" % (a, op, b), flush=True)

# 3. A division answered right on a choice that shows the remainder.
for _ in range(400):
    press("CONTINUA")
    a, op, b, values = board()
    if op == "/" and b and a % b and values.index(min(values)) != 0:
        break
else:
    fail("no division with a remainder came up")
print("division %d / %d, verdict %r" % (a, b, select(values.index(min(values)) + 1, a, op, b, values)), flush=True)

# 4. The score.
press("PUNTEGGIO")
want = "PUNTEGGIO=%d%%" % round(100 * right / (right + wrong))
wait_for(lambda: text("Punteggio") == want, want, timeout=3)
print("score after %d right, %d wrong: %s" % (right, wrong, want), flush=True)
screenshot("window")

# 5. A bad first operand: one error box, modal and on top; then the focus back.
press("Primo operando")
xdo("key", "ctrl+a")
xdo("type", "abc")
xdo("key", "Tab")


def alert():
    return find(lambda x: x.getRoleName() in ("alert", "dialog") and showing(x))


box = wait_for(alert, "the error box", timeout=5)
shown_before = shown()
windows = wait_for(lambda: len(toplevels()) == 2 and toplevels(), "the error box on Weston's screen", timeout=5)
titles = [title for title, _, _ in windows]
message = [label.name for label in pyatspi.findAllDescendants(box, lambda x: x.getRoleName() == "label" and x.name)]
buttons = pyatspi.findAllDescendants(box, lambda x: x.getRoleName() == "push button")
print("error box %r, buttons %s; the program's windows, topmost first: %s"
      % (message, [x.name for x in buttons], titles), flush=True)
if titles != ["contolesto", "Contolesto"]:
    fail("the error box is not the one window above the main one")
if "'abc' is not a valid integer value." not in message:
    fail("error box text")
if len(buttons) != 1 or buttons[0].name.replace("&", "") != "OK":
    fail("error box buttons")
screenshot("error-box")
_, box_outer, box_client = windows[0]


def covered(where):
    left, top, width, height = LAYOUT[where]
    x, y = client[0] + left + width // 2, client[1] + top + height // 2
    return box_outer[0] <= x < box_outer[0] + box_outer[2] and box_outer[1] <= y < box_outer[1] + box_outer[3]


# Modal: a press on the main window, where the box does not cover it, does
# nothing while the box is up.
uncovered = [where for where in ("CONTINUA", "Risposta 1", "Risposta 4", "PUNTEGGIO") if not covered(where)]
if not uncovered:
    fail("the error box covers every control tried")
press(uncovered[0], dx=100 if uncovered[0].startswith("Risposta") else None)
pump()
if shown() != shown_before or not alert():
    fail("a press on %s got past the error box" % uncovered[0])
ok = buttons[0].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
click_at(box_client[0] + ok.x + ok.width // 2, box_client[1] + ok.y + ok.height // 2)
wait_for(lambda: not alert(), "the error box to close and no other to follow", timeout=5)
wait_for(lambda: focused("Primo operando"), "the focus back in the first operand box", timeout=3)
if text("Primo operando") != "abc":
    fail("the box lost the user's text")
time.sleep(0.5)  # long enough for a second box to show, were there one
pump()
if alert() or len(toplevels()) != 1:
    fail("a second error box")
xdo("type", "5")  # the text came back selected: typing replaces it
wait_for(lambda: text("Primo operando") == "5", "the typed digit to replace the text", timeout=3)
xdo("key", "Tab")
wait_for(lambda: focused("Operatore"), "Tab to leave the corrected box", timeout=3)
if alert():
    fail("an error box for a good operand")
print("after the error box: the focus came back, typing replaced the text", flush=True)

# 6. Keyboard only: Alt+digit answers a new problem.
press("CONTINUA")
a, op, b, values = board()
result, remainder = result_of(a, op, b)
n = values.index(min(values)) + 1
xdo("key", "alt+%d" % n)
want = expected_verdict(n, values[n - 1], result, op, remainder)
wait_for(lambda: text("Esito") == want, "the verdict after Alt+%d" % n, timeout=3)
print("keyboard: Alt+%d on %d %s %d gave %r" % (n, a, op, b, want.strip()[:7]), flush=True)

# 7. ESCI ends the program at once.
press("ESCI")
try:
    code = app_proc.wait(timeout=5)
except subprocess.TimeoutExpired:
    fail("ESCI did not end the program")
if code != 0:
    fail("the program ended with status %d" % code)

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
cleanup()

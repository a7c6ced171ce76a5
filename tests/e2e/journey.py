#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""One journey through the real program in a real X server, as a person
would make it: mouse presses at the controls' places and typed keys (xdotool),
what the window shows read back through the accessibility bus (AT-SPI), and a
screenshot at each important step.

usage: journey.py PROGRAM SCREENSHOT_DIR
"""

import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import time
from fractions import Fraction

# Without its tools the journey cannot run: it says why and is skipped
# (ctest's SKIP_RETURN_CODE).
for tool in ("Xvfb", "xdotool", "dbus-daemon", "/usr/libexec/at-spi-bus-launcher",
             "/usr/libexec/at-spi2-registryd"):
    if not shutil.which(tool):
        print(f"SKIP: {tool} is not installed (bash scripts/dev.sh test installs it)", flush=True)
        sys.exit(77)
if importlib.util.find_spec("pyatspi") is None:
    print("SKIP: python3-pyatspi is not installed (bash scripts/dev.sh test installs it)", flush=True)
    sys.exit(77)

PROGRAM, SHOTS = sys.argv[1], sys.argv[2]
os.makedirs(SHOTS, exist_ok=True)
BLANKS = " " * 40
# Where the controls are pressed: the designed layout, by accessible name.
ACCESSIBLE = {"Primo operando": "EdprimoOperando", "CONTINUA": "BtRestart", "PUNTEGGIO": "Button2",
              "ESCI": "Button1", "AIUTO": "BitBtn1", "Risposta 1": "RadioButton1", "Risposta 2": "RadioButton2",
              "Risposta 3": "RadioButton3", "Risposta 4": "RadioButton4"}
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layout.txt")) as f:
    DESIGNED = {row[0]: tuple(map(int, row[1:])) for row in (line.split() for line in f)
                if len(row) == 5 and not row[0].startswith("#")}
LAYOUT = {name: DESIGNED[control] for name, control in ACCESSIBLE.items()}  # left, top, width, height

children = []


def spawn(args, **kw):
    p = subprocess.Popen(args, start_new_session=True, **kw)
    children.append(p)
    return p


def cleanup():
    for p in reversed(children):
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        p.wait()


def fail(message):
    print("FAIL:", message, flush=True)
    cleanup()
    sys.exit(1)


# A private X server, session bus and accessibility bus.
read_fd, write_fd = os.pipe()
spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
      pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
os.close(write_fd)
with os.fdopen(read_fd) as f:
    display = f.readline().strip()
if not display:
    fail("Xvfb did not start")
os.environ["DISPLAY"] = ":" + display
bus = spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
os.environ.pop("AT_SPI_BUS_ADDRESS", None)  # with it Qt 6.4 never registers
spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stderr=subprocess.DEVNULL)

from gi.repository import Gio, GLib  # noqa: E402


def bus_has(name):
    session = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, 2000, None)
    return reply.unpack()[0]


end = time.time() + 10
while not bus_has("org.a11y.Bus"):
    if time.time() > end:
        fail("the accessibility bus did not start")
    time.sleep(0.02)
spawn(["/usr/libexec/at-spi2-registryd"], stderr=subprocess.DEVNULL)

# What assistive technology is told: text inserted into a control.
announced = []


def on_event(event):
    try:
        announced.append((event.source.name, str(event.any_data)))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_event, "object:text-changed:insert")


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(predicate, what, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        # A crash fails at once, not when the wait runs out.
        if "app_proc" in globals() and app_proc.poll() is not None:
            fail("the program ended (status %d) while waiting for %s" % (app_proc.returncode, what))
        pump()
        try:
            value = predicate()
            if value:
                return value
        except Exception:  # the tree is still being built
            pass
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def shot(name):
    subprocess.run(["import", "-window", "root", os.path.join(SHOTS, "journey-" + name + ".png")],
                   stderr=subprocess.DEVNULL, check=False)


app_proc = spawn([PROGRAM], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                 stderr=subprocess.DEVNULL)
window = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^Contolesto$").split()[0], "the window")
xdo("windowfocus", "--sync", window)
geometry = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", window).split())
origin = (int(geometry["X"]), int(geometry["Y"]))


def application():
    for a in pyatspi.Registry.getDesktop(0):
        if a and a.name == "contolesto":
            return a
    return None


app = wait_for(application, "the program on the accessibility bus")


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


def press(where, dx=None):
    left, top, width, height = LAYOUT[where]
    x = origin[0] + left + (width // 2 if dx is None else dx)
    y = origin[1] + top + height // 2
    xdo("mousemove", x, y)
    xdo("click", "1")


def next_problem():
    """Presses CONTINUA and waits for the new problem to be on the board."""
    before = board()
    press("CONTINUA")
    return wait_for(lambda: (lambda now: now != before and now)(board()), "a new problem", timeout=3)


def board():
    a, op, b = text("Primo operando"), text("Operatore"), text("Secondo operando")
    values = [int(c.name) for c in choices()]
    return int(a), op, int(b), values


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


def result_of(a, op, b):
    if op == "+":
        return a + b, 0
    if op == "-":
        return a - b, 0
    if op == "*":
        return a * b, 0
    return a // b, a % b


right = wrong = 0


def select(n, a, op, b, values, resto=None):
    """Presses choice n and checks its verdict; returns whether it was right."""
    global right, wrong
    result, remainder = result_of(a, op, b)
    if resto is not None:
        remainder = resto
    press("Risposta %d" % n, dx=100)  # far right of the bounds, past the caption
    want = expected_verdict(n, values[n - 1], result, op, remainder)
    got = wait_for(lambda: text("Esito") == want and want, "the verdict %r" % want, timeout=3)
    wait_for(lambda: ("Esito", want) in announced, "the verdict announced", timeout=3)
    if values[n - 1] == result:
        right += 1
    else:
        wrong += 1
    return got


# 1. The first board.
a, op, b, values = board()
print("first board: %d %s %d, choices %s" % (a, op, b, values), flush=True)
if op not in "+-*/" or not (0 <= a <= 99 and 0 <= b <= 99):
    fail("bad problem")
if len(set(values)) != 4:
    fail("choices not distinct")
result, _ = result_of(a, op, b)
if min(values) != result or max(values) > result + 20:
    fail("the right result is not the smallest with the others at most 20 above")
if text("Esito") or text("Punteggio"):
    fail("verdict or score not empty at start")
if showing(control("Aiuto")):
    fail("help visible at start")
if not control("Primo operando").getState().contains(pyatspi.STATE_FOCUSED):
    fail("the first operand box has not the focus at start")
shot("01-start")

# 2. A wrong and a right answer on one problem that is not a division.
while op == "/":
    a, op, b, values = next_problem()
smallest = values.index(min(values)) + 1
wrong_choice = 1 if smallest != 1 else 2
select(wrong_choice, a, op, b, values)
shot("02-wrong")
select(smallest, a, op, b, values)
shot("03-right")
print("wrong then right on %d %s %d: verdicts as expected" % (a, op, b), flush=True)

# 3. A division, answered right on a choice that shows the remainder line.
for _ in range(400):
    a, op, b, values = next_problem()
    if op == "/" and values.index(min(values)) != 0:
        break
else:
    fail("no division came up")
if text("Esito") or text("Punteggio"):
    fail("CONTINUA did not empty the verdict and the score")
n = values.index(min(values)) + 1
print("division %d / %d, verdict %r" % (a, b, select(n, a, op, b, values)), flush=True)
shot("04-division")

# 4. The score.
press("PUNTEGGIO")
share = float(Fraction(right, right + wrong))
percent = round(Fraction(share) * 100)  # ties to even, from the stored double
want = "PUNTEGGIO=%d%%" % percent
wait_for(lambda: text("Punteggio") == want, want, timeout=3)
wait_for(lambda: ("Punteggio", want) in announced, "the score announced", timeout=3)
print("score after %d right, %d wrong: %s" % (right, wrong, want), flush=True)
shot("05-score")
# The report zeroed the remainder: a wrong answer now ends in RESTO=0.
other = 1 if n != 1 else 2
right = wrong = 0
select(other, a, op, b, values, resto=0)

# 5. The help, and a choice that hides it.
press("AIUTO")
wait_for(lambda: showing(control("Aiuto")), "the help to show", timeout=3)
if not text("Aiuto").startswith("Clicca sulla risposta che ritieni esatta.\n"):
    fail("help text")
shot("06-help")
press("Risposta %d" % n)
wait_for(lambda: not showing(control("Aiuto")), "the help to hide", timeout=3)
shot("07-help-hidden")

# 6. A bad operand: exactly one error box.
press("Primo operando")
wait_for(lambda: control("Primo operando").getState().contains(pyatspi.STATE_FOCUSED),
         "the focus in the first operand box", timeout=3)
xdo("key", "ctrl+a")
xdo("type", "abc")
xdo("key", "Tab")


def alert():
    return find(lambda x: x.getRoleName() in ("alert", "dialog") and showing(x))


box = wait_for(alert, "the error box", timeout=5)
labels = pyatspi.findAllDescendants(box, lambda x: x.getRoleName() == "label" and x.name)
buttons = pyatspi.findAllDescendants(box, lambda x: x.getRoleName() == "push button")
titles = xdo("search", "--onlyvisible", "--name", "^contolesto$").split()
message = [label.name for label in labels]
print("error box %r, buttons %s, %d window(s) titled contolesto" % (message, [x.name for x in buttons], len(titles)),
      flush=True)
if "'abc' is not a valid integer value." not in message:
    fail("error box text")
if len(buttons) != 1 or buttons[0].name.replace("&", "") != "OK":
    fail("error box buttons")
if not titles:
    fail("error box title")
shot("08-error-box")
ext = buttons[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
xdo("mousemove", ext.x + ext.width // 2, ext.y + ext.height // 2)
xdo("click", "1")
wait_for(lambda: not alert(), "the error box to close", timeout=5)
wait_for(lambda: control("Primo operando").getState().contains(pyatspi.STATE_FOCUSED),
         "the focus back in the first operand box", timeout=3)
# The focus came back before the box was shown; a second box would have been
# shown by now, in the same turn of the program's event loop.
if alert():
    fail("a second error box")
if text("Primo operando") != "abc":
    fail("the box lost the user's text")
xdo("key", "ctrl+a")
xdo("type", "5")
xdo("key", "Tab")
wait_for(lambda: control("Operatore").getState().contains(pyatspi.STATE_FOCUSED),
         "the focus on the operator box after a good operand", timeout=3)
if alert():
    fail("an error box for a good operand")
shot("09-after-error")

# 7. Keyboard only: Alt+digit answers a new problem.
a, op, b, values = next_problem()
result, remainder = result_of(a, op, b)
n = values.index(min(values)) + 1
xdo("key", "alt+%d" % n)
want = expected_verdict(n, values[n - 1], result, op, remainder)
wait_for(lambda: text("Esito") == want, "the verdict after Alt+%d" % n, timeout=3)
print("keyboard: Alt+%d on %d %s %d gave %r" % (n, a, op, b, want.strip()[:7]), flush=True)
shot("10-keyboard")

# 8. ESCI ends the program at once.
press("ESCI")
try:
    code = app_proc.wait(timeout=5)
except subprocess.TimeoutExpired:
    fail("ESCI did not end the program")
if code != 0:
    fail("the program ended with status %d" % code)
print("PASS: journey", flush=True)
cleanup()

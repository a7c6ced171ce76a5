#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""One journey through the real program in a real X server, as a person
would make it: mouse presses at the controls' places and typed keys (xdotool),
what the window shows read back through the accessibility bus (AT-SPI), and a
screenshot at each important step.

usage: journey.py PROGRAM SCREENSHOT_DIR
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session  # noqa: E402
from session import alert, board, control, fail, focused, result_of, showing, text, wait_for, xdo  # noqa: E402

session.need()
PROGRAM, SHOTS = sys.argv[1], sys.argv[2]
os.makedirs(SHOTS, exist_ok=True)
session.start_x()
session.start_buses()

import pyatspi  # noqa: E402  (needs the buses above)

# What assistive technology is told: text inserted into a control.
announced = []


def on_event(event):
    try:
        announced.append((event.source.name, str(event.any_data)))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_event, "object:text-changed:insert")


def shot(name):
    subprocess.run(["import", "-window", "root", os.path.join(SHOTS, "journey-" + name + ".png")],
                   stderr=subprocess.DEVNULL, check=False)


session.start_program([PROGRAM], os.environ)
window = session.x_window()
xdo("windowfocus", "--sync", window)
geometry = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", window).split())
origin = (int(geometry["X"]), int(geometry["Y"]))
session.find_application()


def press(where, dx=None):
    x, y = session.spot(where, dx)
    session.click_at(origin[0] + x, origin[1] + y)


def next_problem():
    return session.next_problem(press)


def announced_verdict(want):
    wait_for(lambda: ("Esito", want) in announced, "the verdict %r announced" % want, timeout=3)


answers = session.Answers(press, also=announced_verdict)
select = answers.select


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
if not focused("Primo operando"):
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
want = answers.check_score()
wait_for(lambda: ("Punteggio", want) in announced, "the score announced", timeout=3)
shot("05-score")
# The report zeroed the remainder: a wrong answer now ends in RESTO=0.
other = 1 if n != 1 else 2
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
box, ok = session.enter_bad_operand(press)
titles = xdo("search", "--onlyvisible", "--name", "^contolesto$").split()
print("%d window(s) titled contolesto" % len(titles), flush=True)
if not titles:
    fail("error box title")
shot("08-error-box")
ext = ok.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
session.click_at(ext.x + ext.width // 2, ext.y + ext.height // 2)
wait_for(lambda: not alert(), "the error box to close", timeout=5)
wait_for(lambda: focused("Primo operando"), "the focus back in the first operand box", timeout=3)
# The focus came back before the box was shown; a second box would have been
# shown by now, in the same turn of the program's event loop.
if alert():
    fail("a second error box")
if text("Primo operando") != "abc":
    fail("the box lost the user's text")
xdo("key", "ctrl+a")
xdo("type", "5")
xdo("key", "Tab")
wait_for(lambda: focused("Operatore"), "the focus on the operator box after a good operand", timeout=3)
if alert():
    fail("an error box for a good operand")
shot("09-after-error")

# 7. Keyboard only: Alt+digit answers a new problem.
session.answer_by_keyboard(press)
shot("10-keyboard")

# 8. ESCI ends the program at once.
session.quit_by_esci(press)
print("PASS: journey", flush=True)

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A whole round played with the keyboard alone while the Orca screen reader
runs, checked against what Orca says, phrase by phrase: the problem at start
and after CONTINUA, the choices on F2, a wrong and a right answer (Alt+digit,
and an arrow then Space), a division with its remainder, the score after
PUNTEGGIO, the operand boxes' numbers read whole, and the error box of a bad
operand.

Orca runs with speech output off (-d speech: no sound device is needed) and
writes every phrase it would say to its debug file as "SPEECH OUTPUT: '...'".
The problems are random: the test reads each board over AT-SPI and works out
what must be said.

usage: screen_reader.py PROGRAM LOG_DIR
Exits 77 (skipped) when Orca, Xvfb, xdotool, D-Bus or AT-SPI are missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session  # noqa: E402
from session import xdo  # noqa: E402

PROGRAM, LOGS = sys.argv[1], sys.argv[2]
session.need(("orca",))

# Orca refuses to start beside another Orca of the same user (it looks for
# one by name), and --replace would kill that one, which may be someone's own
# screen reader. So Orca gets a process namespace of its own, where it sees
# no other: as root directly, otherwise inside a user namespace that keeps
# the user's own uid (the buses still know it). Only where neither can be had
# does it run beside no Orca of this user, or not at all.
isolate = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
if os.geteuid() != 0:
    isolate[1:1] = ["--user", "--map-current-user"]
if not (shutil.which("unshare") and subprocess.run(isolate + ["true"], capture_output=True).returncode == 0):
    isolate = []
if not isolate and subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                  capture_output=True).returncode == 0:
    print("SKIP: another Orca runs for this user, and no namespace can keep this one apart", flush=True)
    sys.exit(session.SKIP)

os.makedirs(LOGS, exist_ok=True)
home = tempfile.mkdtemp(prefix="contolesto-orca-")
session.at_cleanup(lambda: shutil.rmtree(home, ignore_errors=True))

spoken = []  # every phrase Orca said, in order
spoken_lock = threading.Lock()
PHRASE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?(?:\{.*\})?\s*$")


def tell_heard(since=0, until=None):
    with spoken_lock:
        heard = spoken[since:until]
    print("Orca said in that step%s:" % ("" if until else " and since"), flush=True)
    for phrase in heard:
        print("   ", repr(phrase), flush=True)


def fail(message, since=0, until=None):
    session.fail(message, lambda: tell_heard(since, until))


session.at_failure(tell_heard)

# A private X server, session bus and accessibility bus.
session.start_x()
session.start_buses()

# Orca's debug file is a terminal, so that Python writes it line by line and
# each phrase can be read as soon as it is said (a plain file is written in
# blocks). A copy of everything goes to LOG_DIR/orca-debug.log.
master, slave = os.openpty()
tty.setraw(slave)
ready = threading.Event()


def read_orca():
    pending = b""
    with open(os.path.join(LOGS, "orca-debug.log"), "wb") as copy:
        while True:
            try:
                data = os.read(master, 65536)
            except OSError:
                return
            if not data:
                return
            copy.write(data)
            copy.flush()
            pending += data
            *lines, pending = pending.split(b"\n")
            for line in lines:
                text = line.decode("utf-8", "replace").rstrip("\r")
                if "ORCA: Starting registry" in text:
                    ready.set()
                match = PHRASE.search(text)
                if match:
                    with spoken_lock:
                        spoken.append(match.group(1))


threading.Thread(target=read_orca, daemon=True).start()
orca_env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                GSETTINGS_BACKEND="memory", LANG="C.UTF-8", LC_ALL="C.UTF-8")
orca_env.pop("LANGUAGE", None)  # Orca's own words in English, whatever the desktop's language
session.spawn(isolate + ["orca", "-d", "speech", "--debug-file", os.ttyname(slave)], env=orca_env)
if not ready.wait(60):
    fail("Orca did not start")

session.start_program([PROGRAM], os.environ)
window = session.x_window(timeout=15)
session.find_application(timeout=15)

WORDS = {"+": "pi\u00f9", "-": "meno", "*": "per", "/": "diviso"}


def problem(a, op, b):
    return "Quanto fa %d %s %d?" % (a, WORDS[op], b)


def verdict(n, value, a, op, b):
    """The verdict panel's text with its blank runs read as one blank."""
    return " ".join(session.verdict(n, value, a, op, b).split())


def notification(text):
    # Orca ends a phrase that ends in a letter or a digit with a full stop.
    return "notification " + text + ("." if text[-1].isalnum() else "")


def mark():
    with spoken_lock:
        return len(spoken)


def expect(phrases, since, what, timeout=15.0):
    """Waits until Orca has said the phrases in this order, each a whole
    phrase, from position since on (other phrases, such as the keys it echoes,
    may come between); returns the position after the last."""
    missing = [None]

    def said():
        with spoken_lock:
            heard = spoken[since:]
        at = 0
        for phrase in phrases:
            try:
                at = heard.index(phrase, at) + 1
            except ValueError:
                missing[0] = phrase
                return None
        return since + at
    return session.wait_for(said, what, timeout,
                            lambda: fail("Orca did not say %r (%s)" % (missing[0], what), since))


def expect_start(prefix, since, what, timeout=15.0):
    """Waits until Orca has said a phrase that starts with prefix."""
    def said():
        with spoken_lock:
            return any(p.startswith(prefix) for p in spoken[since:])
    session.wait_for(said, what, timeout,
                     lambda: fail("Orca said nothing that starts with %r (%s)" % (prefix, what), since))


steps = []  # (first position, the notifications it must bring, what)


def notifications_in(phrases):
    return [p for p in phrases if p.startswith("notification ")]


def step(keys, phrases, what):
    """Presses the keys and waits for the phrases. The notifications among
    them must be all the step brings: none other, none twice."""
    since = mark()
    for key in keys:
        xdo("key", key)
    steps.append((since, notifications_in(phrases), what))
    return expect(phrases, since, what)


def check_notifications():
    # Orca presents what the program sends in the order sent. Home moves the
    # caret to the box's first character, which Orca says from the program's
    # caret event: once said, all the program sent before it has been
    # presented, any late or repeated notification included.
    step(["Home"], [session.text("Primo operando")[0]], "Home, the last key")
    with spoken_lock:
        heard = list(spoken)
    bounds = [since for since, _, _ in steps[1:]] + [len(heard)]
    for (since, wanted, what), end in zip(steps, bounds):
        got = notifications_in(heard[since:end])
        if got != wanted:
            fail("%s brought the notifications %r, not %r" % (what, got, wanted), since, end)


# 1. The window gets the focus: its title, the first box with its whole number
#    selected, then the problem.
since = mark()
xdo("windowfocus", "--sync", window)
a, op, b, choices = session.wait_for(session.board, "the board", timeout=15)
first = problem(a, op, b)
phrases = ["Contolesto.", "Primo operando text.", "%d selected." % a, "Il primo numero del problema.",
           notification(first)]
steps.append((since, notifications_in(phrases), "the start"))
expect(phrases, since, "the start")
print("start: %r" % first, flush=True)

# 2. F2: the problem and the four choices, the focus staying in the box.
listing = first + " " + " ".join("Risposta %d: %d." % (n, c) for n, c in enumerate(choices, 1))
step(["F2"], [notification(listing)], "F2")
print("F2: %r" % listing, flush=True)

# 3. A wrong answer by Alt+digit on the right one's neighbour, then the right
#    one by an arrow and Space.
right_n = choices.index(min(choices)) + 1
wrong_n, arrow = (right_n - 1, "Down") if right_n > 1 else (2, "Up")
said = verdict(wrong_n, choices[wrong_n - 1], a, op, b)
step(["alt+%d" % wrong_n], ["%d." % choices[wrong_n - 1], "selected radio button", "Risposta %d." % wrong_n,
                            notification(said)], "a wrong answer by Alt+%d" % wrong_n)
print("Alt+%d: %r" % (wrong_n, said), flush=True)
step([arrow], ["%d." % choices[right_n - 1]], "an arrow onto choice %d" % right_n)
said = verdict(right_n, choices[right_n - 1], a, op, b)
step(["space"], [notification(said)], "the right answer by Space")
print("%s, Space: %r" % (arrow, said), flush=True)
right, wrong = 1, 1

# 4. Tab to PUNTEGGIO (past the verdict panel and CONTINUA) and press it.
for name in ("Esito text.", "CONTINUA push button.", "PUNTEGGIO push button."):
    step(["Tab"], [name], "Tab to " + name)
score = session.score(right, wrong)
step(["space"], [notification(score)], "PUNTEGGIO")
print("PUNTEGGIO: %r" % score, flush=True)

# 5. CONTINUA until a division whose right result is not on choice 1 (so
#    that the right answer also says the remainder); each problem is spoken.
step(["shift+Tab"], ["CONTINUA push button."], "Shift+Tab to CONTINUA")
for presses in range(1, 401):
    since = mark()
    xdo("key", "space")
    # The board is written before its problem is spoken: read it once Orca
    # has spoken a problem, then check that it was this one.
    expect_start("notification Quanto fa ", since, "a problem after CONTINUA")
    a, op, b, choices = session.board()
    said = notification(problem(a, op, b))
    steps.append((since, [said], "CONTINUA %d" % presses))
    expect([said], since, "the problem after CONTINUA")
    right_n = choices.index(min(choices)) + 1
    if op == "/" and right_n != 1:
        break
else:
    fail("no division came up in 400 problems")
print("CONTINUA x%d: %r" % (presses, problem(a, op, b)), flush=True)

# 6. The division: a wrong and a right answer, each with the remainder.
wrong_n = 1
for n, key in ((wrong_n, "alt+%d" % wrong_n), (right_n, "alt+%d" % right_n)):
    said = verdict(n, choices[n - 1], a, op, b)
    step([key], ["Risposta %d." % n, notification(said)], "the division, %s" % key)
    print("%s: %r" % (key, said), flush=True)

# 7. Back through the boxes, each number read whole; then a bad operand.
step(["shift+Tab"], ["Secondo operando text.", "%d selected." % b], "Shift+Tab to the second operand")
step(["shift+Tab"], ["Operatore text.", "/ selected."], "Shift+Tab to the operator")
step(["shift+Tab"], ["Primo operando text.", "%d selected." % a], "Shift+Tab to the first operand")
step(["a", "b", "c", "Tab"], ["alert contolesto.", "'abc' is not a valid integer value.", "OK push button."],
     "the error box")
step(["Return"], ["Primo operando text.", "abc selected."], "the error box closed")
print("error box: 'abc' is not a valid integer value.", flush=True)

# F2 reads the boxes as they are, the user's text included.
listing = "Quanto fa abc %s %d? " % (WORDS[op], b) + " ".join(
    "Risposta %d: %d." % (n, c) for n, c in enumerate(choices, 1))
step(["F2"], [notification(listing)], "F2 at the end")
check_notifications()
print("PASS: screen reader", flush=True)

# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end scripts share: a private X server, session bus and
accessibility bus that go away with the test, the program found and read over
AT-SPI, presses and keys by xdotool, and what the window must show.

A script imports it from its own folder, calls need() first, then start_x(),
start_buses() and start_program().
"""

import atexit
import ctypes
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty
from fractions import Fraction

SKIP = 77  # ctest's SKIP_RETURN_CODE
BLANKS = " " * 40  # what the verdict panel puts between its pieces
AT_SPI = ("/usr/libexec/at-spi-bus-launcher", "/usr/libexec/at-spi2-registryd")

# The designed layout, the contract the tests check the program against.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layout.txt")) as f:
    DESIGNED = {row[0]: tuple(map(int, row[1:])) for row in (line.split() for line in f)
                if len(row) == 5 and not row[0].startswith("#")}
OUTER = DESIGNED["fmContolesto"][2:]  # the window's outer size, title bar and borders included
ACCESSIBLE = {"Primo operando": "EdprimoOperando", "CONTINUA": "BtRestart", "PUNTEGGIO": "Button2",
              "ESCI": "Button1", "AIUTO": "BitBtn1", "Risposta 1": "RadioButton1", "Risposta 2": "RadioButton2",
              "Risposta 3": "RadioButton3", "Risposta 4": "RadioButton4"}
# Where the controls are pressed, by accessible name: left, top, width, height in the client area.
LAYOUT = {name: DESIGNED[control] for name, control in ACCESSIBLE.items()}


def need(tools=(), also_missing=()):
    """Skips the test, with the reason, when a tool it needs is missing."""
    missing = [t for t in ("Xvfb", "xdotool", "dbus-daemon", *tools) if not shutil.which(t)]
    missing += [path for path in AT_SPI if not os.path.exists(path)]
    if not importlib.util.find_spec("pyatspi"):
        missing.append("python3-pyatspi")
    missing += also_missing
    if missing:
        print("SKIP: not installed: " + ", ".join(missing), flush=True)
        sys.exit(SKIP)


# Processes and clean-up.
children = []
_at_cleanup = []  # what a script adds: its scratch folders
_at_failure = []  # what a script tells on failure: its logs
program = None  # the program's process, once started
_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def spawn(args, death=signal.SIGKILL, **kw):
    """Starts a child in a process group of its own, sent the signal death
    when the test dies, even killed outright. (What the child starts in turn
    is the business of tests/e2e/contained.py, which every end-to-end test
    runs under.)"""
    kw.setdefault("stdout", subprocess.DEVNULL)
    kw.setdefault("stderr", subprocess.DEVNULL)
    # A function run between fork and exec is unsafe beside other threads
    # (the screen-reader test reads Orca's log in one): there setpriv sets the
    # signal, and then runs the command in its own place.
    if threading.active_count() == 1:
        kw["preexec_fn"] = lambda: _libc.prctl(PR_SET_PDEATHSIG, death)
    elif shutil.which("setpriv"):
        args = ["setpriv", "--pdeathsig", signal.Signals(death).name[3:], "--", *args]
    else:
        fail("setpriv (util-linux) is missing: a child could outlive the test")
    p = subprocess.Popen(args, start_new_session=True, **kw)
    children.append(p)
    return p


def at_cleanup(function):
    _at_cleanup.append(function)


def at_failure(function):
    _at_failure.append(function)


def cleanup():
    # Asked first, so that the X server removes its lock file and socket;
    # what does not go at once is killed.
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for p in children:
            try:
                os.killpg(p.pid, sig)
            except (ProcessLookupError, PermissionError):
                pass
        end = time.monotonic() + 2
        while any(p.poll() is None for p in children) and time.monotonic() < end:
            time.sleep(0.02)
    while children:
        children.pop().wait()
    while _at_cleanup:
        _at_cleanup.pop()()


def _terminated(*_):
    print("FAIL: stopped by SIGTERM (the test's time ran out?)", flush=True)
    sys.exit(1)  # atexit cleans up


# Whatever way the test ends, nothing it started stays behind.
atexit.register(cleanup)
signal.signal(signal.SIGTERM, _terminated)


def fail(message, details=None):
    """Fails the test: the message, then what the script tells (details, or
    what it registered with at_failure)."""
    print("FAIL:", message, flush=True)
    for tell in [details] if details else _at_failure:
        tell()
    cleanup()
    sys.exit(1)


# The private servers.
def start_x(size="1024x768"):
    read_fd, write_fd = os.pipe()
    # Stopped, not killed, when the test dies: it removes its socket and lock
    # file from /tmp.
    spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset"],
          death=signal.SIGTERM, pass_fds=(write_fd,))
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    if not display:
        fail("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + display


def bus_has(name):
    from gi.repository import Gio, GLib
    session = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, 2000, None)
    return reply.unpack()[0]


def start_buses(runtime=None):
    """A session bus, and on it the accessibility bus with its registry; their
    sockets in the runtime folder given, or in one of the test's own."""
    if runtime is None:
        # A short name: the buses' sockets go in it, and a socket's path has
        # at most 107 bytes (TMPDIR is deep where contained tests nest).
        runtime = tempfile.mkdtemp(prefix="run-")
        at_cleanup(lambda: shutil.rmtree(runtime, ignore_errors=True))
    if len(os.path.join(runtime, "dbus-0123456789").encode()) > 107:
        fail("the runtime folder %s is too deep for a socket in it (TMPDIR is too long)" % runtime)
    os.environ["XDG_RUNTIME_DIR"] = runtime
    # Its socket in that folder, not in /tmp, where a killed bus would leave it.
    bus = spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1", "--address=unix:dir=" + runtime],
                stdout=subprocess.PIPE, text=True)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)  # with it Qt 6.4 never registers
    spawn([AT_SPI[0], "--launch-immediately"])
    wait_for(lambda: bus_has("org.a11y.Bus"), "the accessibility bus to start")
    spawn([AT_SPI[1]])


def start_weston(runtime, log, socket="contolesto-wayland"):
    """Weston's X11 back end on this session's X server, a compositor of its
    own with a seat that xdotool's input reaches; returns the environment of
    its Wayland clients and the top left corner of its window on X."""
    env = dict(os.environ, WAYLAND_DISPLAY=socket)
    env.pop("WAYLAND_SOCKET", None)
    spawn(["weston", "--backend=x11-backend.so", "--use-pixman", "--no-config", "--debug",
           "--socket=" + socket, "--width=1024", "--height=768", "--log=" + log], env=env)
    wait_for(lambda: os.path.exists(os.path.join(runtime, socket)), "Weston's Wayland socket")
    window = wait_for(lambda: xdo("search", "--class", "Weston Compositor").split(), "Weston's window")[0]
    geometry = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", window).split())
    origin = (int(geometry["X"]), int(geometry["Y"]))
    # Weston's X11 back end places its pointer where it enters the window and
    # moves it by relative motion after that: a pointer that was already
    # inside would start from Weston's 0,0 and land wherever the differences
    # take it.
    xdo("mousemove", 1200, 1000)
    xdo("mousemove", origin[0] + 512, origin[1] + 384)
    return env, origin


def start_program(args, env, **kw):
    global program
    program = spawn(args, env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"), **kw)
    return program


# Waiting.
def pump():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


# Every wait is on a condition; its limit, only for a hang, is stretched
# where the program runs slower (under the sanitizers the build sets 3).
TIME_SCALE = float(os.environ.get("CONTOLESTO_TIME_SCALE", "1"))


def wait_for(predicate, what, timeout=10.0, on_timeout=None):
    """Polls predicate until it gives a true value and returns that value; on
    timeout (times TIME_SCALE) calls on_timeout, or fails naming what was
    awaited."""
    end = time.time() + timeout * TIME_SCALE
    while True:
        # A crash fails at once, not when the wait runs out.
        if program is not None and program.poll() is not None:
            fail("the program ended (status %d) while waiting for %s" % (program.returncode, what))
        pump()
        try:
            value = predicate()
            if value:
                return value
        except Exception:  # the tree is still being built
            pass
        if time.time() > end:
            if on_timeout:
                on_timeout()
            fail("timed out waiting for " + what)
        time.sleep(0.05)


# X input.
def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def click_at(x, y):
    """A press at a point of the X screen."""
    xdo("mousemove", x, y)
    xdo("click", "1")


def x_window(timeout=10.0):
    return wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^Contolesto$").split()[0], "the window",
                    timeout)


def spot(where, dx=None):
    """Where a control is pressed, in the client area: its middle, or dx from its left."""
    left, top, width, height = LAYOUT[where]
    return left + (width // 2 if dx is None else dx), top + height // 2


# The program over AT-SPI.
app = None


def find_application(timeout=10.0):
    import pyatspi

    def application():
        for a in pyatspi.Registry.getDesktop(0):
            if a and a.name == "contolesto":
                return a
        return None
    global app
    app = wait_for(application, "the program on the accessibility bus", timeout)
    return app


def find(predicate):
    import pyatspi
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


def has_state(acc, state):
    return acc.getState().contains(state)


def showing(acc):
    import pyatspi
    return has_state(acc, pyatspi.STATE_SHOWING)


def focused(name):
    import pyatspi
    return has_state(control(name), pyatspi.STATE_FOCUSED)


def alert():
    """The error box, while it shows."""
    return find(lambda x: x.getRoleName() in ("alert", "dialog") and showing(x))


def board():
    """The problem and the four choices as the window shows them."""
    a, op, b = text("Primo operando"), text("Operatore"), text("Secondo operando")
    return int(a), op, int(b), [int(c.name) for c in choices()]


def next_problem(press):
    """Presses CONTINUA (by the script's press) and waits for the new problem on the board."""
    before = board()
    press("CONTINUA")
    return wait_for(lambda: (lambda now: now != before and now)(board()), "a new problem after CONTINUA", timeout=3)


# What the window must show.
def result_of(a, op, b):
    # Only the division divides: a product by 0 is a problem like any other.
    if op == "/":
        return a // b, a % b
    return {"+": a + b, "-": a - b, "*": a * b}[op], 0


def verdict(n, value, a, op, b, resto=None):
    """The verdict panel's text after choice n, showing value, is pressed;
    resto, where given, in place of the division's remainder."""
    result, remainder = result_of(a, op, b)
    if resto is not None:
        remainder = resto
    if value == result:
        pieces = ["    ESATTO!" if n == 1 else "ESATTO!"]
        if n != 1 and op == "/":
            pieces.append(("Resto=" if n == 4 else "RESTO=") + str(remainder))
    else:
        pieces = ["ERRATO!", "RISPOSTA ESATTA=%d" % result]
        if op == "/":
            pieces.append("RESTO=%d" % remainder)
    return BLANKS.join(pieces)


def score(right, wrong):
    """The score's text: the share as a double, times 100, ties to even."""
    return "PUNTEGGIO=%d%%" % round(Fraction(float(Fraction(right, right + wrong))) * 100)


# Steps the scripts that press the window share.
def enter_bad_operand(press):
    """Presses the first operand box, types a bad operand and leaves the box;
    returns the error box, checked for its message and its one OK button."""
    import pyatspi
    press("Primo operando")
    wait_for(lambda: focused("Primo operando"), "the focus in the first operand box", timeout=3)
    xdo("key", "ctrl+a")
    xdo("type", "abc")
    xdo("key", "Tab")
    box = wait_for(alert, "the error box", timeout=5)
    message = [label.name for label in pyatspi.findAllDescendants(box, lambda x: x.getRoleName() == "label" and x.name)]
    buttons = pyatspi.findAllDescendants(box, lambda x: x.getRoleName() == "push button")
    print("error box %r, buttons %s" % (message, [x.name for x in buttons]), flush=True)
    if "'abc' is not a valid integer value." not in message:
        fail("error box text")
    if len(buttons) != 1 or buttons[0].name.replace("&", "") != "OK":
        fail("error box buttons")
    return box, buttons[0]


def answer_by_keyboard(press):
    """Alt+digit answers a new problem, right."""
    a, op, b, values = next_problem(press)
    n = values.index(min(values)) + 1
    xdo("key", "alt+%d" % n)
    want = verdict(n, values[n - 1], a, op, b)
    wait_for(lambda: text("Esito") == want, "the verdict after Alt+%d" % n, timeout=3)
    print("keyboard: Alt+%d on %d %s %d gave %r" % (n, a, op, b, want.strip()[:7]), flush=True)


def quit_by_esci(press):
    """ESCI ends the program at once, and well."""
    press("ESCI")
    try:
        code = program.wait(timeout=5 * TIME_SCALE)
    except subprocess.TimeoutExpired:
        fail("ESCI did not end the program")
    if code != 0:
        fail("the program ended with status %d" % code)


class Answers:
    """Presses choices and checks their verdicts, counting the right and the
    wrong ones for the score; also(verdict) checks more of each."""

    def __init__(self, press, also=None):
        self.press, self.also = press, also
        self.right = self.wrong = 0

    def select(self, n, a, op, b, values, resto=None):
        """Presses choice n and checks its verdict; returns it."""
        self.press("Risposta %d" % n, dx=100)  # far right of the bounds, past the caption
        want = verdict(n, values[n - 1], a, op, b, resto)
        wait_for(lambda: text("Esito") == want, "the verdict %r" % want, timeout=3)
        if self.also:
            self.also(want)
        if values[n - 1] == result_of(a, op, b)[0]:
            self.right += 1
        else:
            self.wrong += 1
        return want

    def check_score(self):
        """Presses PUNTEGGIO and checks the score; returns it."""
        self.press("PUNTEGGIO")
        want = score(self.right, self.wrong)
        wait_for(lambda: text("Punteggio") == want, want, timeout=3)
        print("score after %d right, %d wrong: %s" % (self.right, self.wrong, want), flush=True)
        return want


# The screen reader.
class Orca:
    """Orca on the session's buses, with a fresh HOME, and every phrase it
    says in order: each "SPEECH OUTPUT: '...'" line of its debug log (a
    copy of the log goes to LOGS/orca-debug.log); on_phrase, if given, is
    called with each as it comes, and whether Orca said it reading a page
    on its own ("say all", as it does when a page says it has loaded). With speech off (-d speech, the default)
    Orca needs no sound device, but drops what it says of its own accord
    (a page's live regions, its summary); speech=True leaves speech on with
    no speech server to reach, so that Orca says "SPEECH: Not available"
    and still logs every phrase.

    Orca refuses to start beside another Orca of the same user (it looks for
    one by name), and --replace would kill that one, which may be someone's
    own screen reader. So Orca gets a process namespace of its own, where it
    sees no other: as root directly, otherwise inside a user namespace that
    keeps the user's own uid (the buses still know it). Only where neither
    can be had does it run beside no Orca of this user, or not at all (the
    test is skipped)."""

    PHRASE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?(?:\{.*\})?\s*$")

    def __init__(self, logs, speech=False, on_phrase=None):
        isolate = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if os.geteuid() != 0:
            isolate[1:1] = ["--user", "--map-current-user"]
        if not (shutil.which("unshare") and subprocess.run(isolate + ["true"], capture_output=True).returncode == 0):
            isolate = []
        if not isolate and subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                          capture_output=True).returncode == 0:
            print("SKIP: another Orca runs for this user, and no namespace can keep this one apart", flush=True)
            sys.exit(SKIP)
        os.makedirs(logs, exist_ok=True)
        home = tempfile.mkdtemp(prefix="contolesto-orca-")
        at_cleanup(lambda: shutil.rmtree(home, ignore_errors=True))
        self.spoken = []  # every phrase Orca said, in order
        self.lock = threading.Lock()
        self._on_phrase = on_phrase
        self._ready = threading.Event()
        # Orca's debug file is a terminal, so that Python writes it line by
        # line and each phrase can be read as soon as it is said (a plain
        # file is written in blocks).
        master, slave = os.openpty()
        tty.setraw(slave)
        threading.Thread(target=self._read, args=(master, os.path.join(logs, "orca-debug.log")), daemon=True).start()
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   GSETTINGS_BACKEND="memory", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("LANGUAGE", None)  # Orca's own words in English, whatever the desktop's language
        options = ["-d", "speech"]
        if speech:
            # Paths that do not exist: no speech server is started or reached.
            env.update(SPEECHD_CMD=os.path.join(home, "no-speech-dispatcher"),
                       SPEECHD_ADDRESS="unix_socket:" + os.path.join(home, "no-speech-socket"))
            options = []
        spawn(isolate + ["orca", *options, "--debug-file", os.ttyname(slave)], env=env)
        if not self._ready.wait(60 * TIME_SCALE):
            fail("Orca did not start")

    def _read(self, master, log):
        pending = b""
        reading = False  # the next phrase is one of a "say all"
        with open(log, "wb") as copy:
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
                        self._ready.set()
                    if "WEB SAY ALL: " in text:
                        reading = True
                    match = self.PHRASE.search(text)
                    if match:
                        with self.lock:
                            self.spoken.append(match.group(1))
                        if self._on_phrase:
                            self._on_phrase(match.group(1), reading)
                        reading = False

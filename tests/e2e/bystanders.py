#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What others run beside a killed test survives it, and what the test
leaves of its own is still found.

Bystanders of every kind an end-to-end test starts itself run beside
killed.py while it kills the journey: an X server, session buses (one with
its socket in /tmp), the accessibility bus with its registry, a window
manager, a Wayland compositor, the Orca screen reader, the program itself,
and files and a folder in /tmp named as a test's scratch files, a bus's
socket and an X server's files are. Some start before the test, some the
moment its program comes up, some the moment it is killed. None may be
killed or named by killed.py, and each must still run and each file still
be there, the same one, afterwards.

Then killed.py kills leaves_behind.py, a test that leaves its own behind,
bare and under contained.py's mark, with the bystanders still beside it: it
must fail and name exactly what the fixture left (processes that forked
away, one with its environment cleared, an X server's lock file and socket,
a file it held open in /tmp, a file in its TMPDIR), and nothing else, and
remove what it named: two files in /tmp made before the fixture started,
which a process it left holds, one read, one appended to, are neither named
nor removed. Under contained.py's namespaces (as root) the same
fixture leaves nothing.

Every bystander starts with a display, bus and folder of its own (Xvfb
-displayfd, buses at addresses of their own, HOME and XDG folders in this
test's folder), so it disturbs no one, and dies with this test however it
ends; the files go with the processes that made them.

usage: bystanders.py BUILD_DIR PROGRAM
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
KILLED, FIXTURE, CONTAINED = (os.path.join(HERE, n) for n in ("killed.py", "leaves_behind.py", "contained.py"))
BUILD, PROGRAM = sys.argv[1], sys.argv[2]
SCALE = float(os.environ.get("CONTOLESTO_TIME_SCALE", "1"))
AT_SPI = ("/usr/libexec/at-spi-bus-launcher", "/usr/libexec/at-spi2-registryd")
# A file bystander: made in /tmp, removed when this test ends or dies.
KEEPER = r"""
import json, os, signal, sys, tempfile
made = [tempfile.mkstemp(prefix=p, dir="/tmp")[1] for p in ("contolesto-bystander-", "dbus-bystander-", ".X-bystander-")]
folder = tempfile.mkdtemp(prefix="contolesto-bystander-", dir="/tmp")
open(os.path.join(folder, "inside"), "w").close()
def end(*_):
    for path in made + [os.path.join(folder, "inside")]:
        os.unlink(path)
    os.rmdir(folder)
    sys.exit(0)
signal.signal(signal.SIGTERM, end)
signal.signal(signal.SIGINT, end)
print(json.dumps(made + [folder, os.path.join(folder, "inside")]), flush=True)
while True:
    signal.pause()
"""

failures = []
scratch = tempfile.mkdtemp(prefix="contolesto-bystanders-")
bystanders = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def identity(path):
    try:
        s = os.lstat(path)
    except OSError:
        return None
    return s.st_dev, s.st_ino


class Line:
    """A line a child writes on a pipe, read without blocking."""

    def __init__(self, fd):
        self.fd, self.text = fd, b""
        os.set_blocking(fd, False)

    def get(self):
        try:
            self.text += os.read(self.fd, 4096)
        except BlockingIOError:
            pass
        if b"\n" in self.text:
            return self.text.split(b"\n")[0].decode()
        return None


class Bystander:
    """A process of someone else's: a session of its own, sent SIGTERM when
    this test dies."""

    def __init__(self, kind, wave, args, env, expect=(), pass_fds=(), stdout=subprocess.DEVNULL):
        self.kind, self.wave, self.expect = kind, wave, set(expect or [os.path.basename(args[0])[:15]])
        self.started = time.monotonic()
        self.process = subprocess.Popen(["setpriv", "--pdeathsig", "TERM", "--", *args], env=env, pass_fds=pass_fds,
                                        stdout=stdout, stderr=subprocess.DEVNULL, start_new_session=True)
        self.files = {}  # path: identity
        bystanders.append(self)

    def keep(self, path):
        self.files[path] = identity(path)

    def name(self):
        return "%s of wave %d (pid %d)" % (self.kind, self.wave, self.process.pid)


def session_of(sid):
    """{pid: name} of the processes in a session."""
    found = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name, "rb") as f:
                    stat = f.read()
            except OSError:
                continue
            close = stat.rindex(b")")
            fields = stat[close + 2:].split()
            if int(fields[3]) == sid and fields[0] != b"Z":
                found[int(name)] = stat[stat.index(b"(") + 1:close].decode(errors="replace")
    return found


def own_pid_namespace():
    """The command prefix that runs a command in a process namespace of its
    own (Orca refuses to start beside another of the same user), or None."""
    prefix = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.geteuid() != 0:
        prefix[1:1] = ["--user", "--map-current-user"]
    ok = shutil.which("unshare") and subprocess.run(prefix + ["true"], capture_output=True).returncode == 0
    return prefix if ok else None


ISOLATE = own_pid_namespace()


def base_env(wave):
    home = os.path.join(scratch, "home-%d" % wave)
    run = os.path.join(scratch, "run-%d" % wave)
    for d in (home, run):
        os.makedirs(d, mode=0o700, exist_ok=True)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS",
                        "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "LANGUAGE")}
    # No bus until the wave's own is up: D-Bus would otherwise start one.
    env.update(HOME=home, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               DBUS_SESSION_BUS_ADDRESS="disabled:")
    return env


first_display = None


def wave(n, full):
    """Starts bystanders of every kind (full) or the quick ones; a generator
    that the main loop drives, so that the waits never hold it up."""
    global first_display
    env = base_env(n)
    deadline = time.monotonic() + 20 * SCALE

    def waiting(what):
        if time.monotonic() > deadline:
            raise RuntimeError("wave %d: %s did not come up" % (n, what))
        return True

    if first_display:  # at once, on a display already up
        Bystander("program", n, [PROGRAM], dict(env, DISPLAY=first_display), expect=["contolesto"])
    keeper = Bystander("files in /tmp", n, [sys.executable, "-c", KEEPER], env, expect=["python3"],
                       stdout=subprocess.PIPE)
    read_fd, write_fd = os.pipe()
    xvfb = Bystander("X server", n, ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x600x24",
                                     "-nolisten", "tcp", "-noreset"], env, pass_fds=(write_fd,))
    os.close(write_fd)
    buses = [Bystander("session bus" + (" in /tmp" if where == "/tmp" else ""), n,
                       ["dbus-daemon", "--session", "--nofork", "--print-address=1", "--address=unix:dir=" + where],
                       env, stdout=subprocess.PIPE)
             for where in (env["XDG_RUNTIME_DIR"], "/tmp")]
    lines = {b: Line(b.process.stdout.fileno()) for b in [keeper] + buses}
    display_line = Line(read_fd)
    while (display := display_line.get()) is None and waiting("the X server"):
        yield
    os.close(read_fd)
    env["DISPLAY"] = ":" + display
    xvfb.keep("/tmp/.X11-unix/X" + display)
    if not first_display:
        first_display = env["DISPLAY"]
        Bystander("program", n, [PROGRAM], env, expect=["contolesto"])
    addresses = []
    for bus in buses:
        while (address := lines[bus].get()) is None and waiting("a session bus"):
            yield
        addresses.append(address)
        path = re.search(r"unix:path=([^,]+)", address)
        if path and path.group(1).startswith("/tmp/"):
            bus.keep(path.group(1))
    while (made := lines[keeper].get()) is None and waiting("the files"):
        yield
    for path in json.loads(made):
        keeper.keep(path)
    env["DBUS_SESSION_BUS_ADDRESS"] = addresses[0]
    Bystander("window manager", n, ["openbox", "--sm-disable"], env)
    Bystander("Wayland compositor", n, ["weston", "--backend=headless-backend.so", "--socket=bystander-%d" % n,
                                        "--idle-time=0", "--log=" + os.path.join(scratch, "weston-%d.log" % n)],
              env, expect=["weston"])
    if not full:
        return
    Bystander("accessibility bus", n, [AT_SPI[0], "--launch-immediately"], env,
              expect=["at-spi-bus-laun", "dbus-daemon"])
    while not a11y_bus_up(addresses[0]) and waiting("the accessibility bus"):
        yield
    Bystander("accessibility registry", n, [AT_SPI[1]], env, expect=["at-spi2-registr"])
    if ISOLATE:
        Bystander("screen reader", n, ISOLATE + ["orca", "-d", "speech"], env, expect=["orca"])
    else:
        # No namespace to be had: a process of the name, which any other
        # Orca of this user tolerates.
        Bystander("screen reader (a stand-in of its name)", n, [sys.executable, "-c",
                  "import ctypes, time; ctypes.CDLL(None).prctl(15, b'orca'); time.sleep(3600)"], env,
                  expect=["orca"])


def a11y_bus_up(address):
    done = subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
                           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                          capture_output=True, text=True, timeout=10)
    return "boolean true" in done.stdout


waves = []  # those still coming up
started_waves = []


def start_wave(full):
    started_waves.append(full)
    waves.append(wave(len(started_waves), full))
    drive()


def drive():
    for w in list(waves):
        try:
            next(w)
        except StopIteration:
            waves.remove(w)


def run_killed(args, on_program=None, on_kill=None, cwd=None):
    """Runs killed.py with bystanders starting beside it; returns its status
    and output lines."""
    print("== killed.py " + " ".join(args) + (" (from %s)" % cwd if cwd else ""), flush=True)
    # Stopped when this test dies, so that it removes what its test left.
    k = subprocess.Popen(["setpriv", "--pdeathsig", "TERM", "--", sys.executable, KILLED, *args],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=cwd)
    os.set_blocking(k.stdout.fileno(), False)
    out, text = [], b""
    end = time.monotonic() + 240 * SCALE
    while True:
        drive()
        try:
            chunk = os.read(k.stdout.fileno(), 65536)
        except BlockingIOError:
            chunk = None
        if chunk:
            text += chunk
            while b"\n" in text:
                line, text = text.split(b"\n", 1)
                line = line.decode(errors="replace")
                print("   " + line, flush=True)
                out.append(line)
                if line.endswith(": its program runs") and on_program:
                    on_program()
                elif ": SIGKILL with " in line and on_kill:
                    on_kill()
        elif chunk == b"" and k.poll() is not None:
            break
        if time.monotonic() > end:
            k.kill()
            k.wait()
            raise RuntimeError("killed.py did not end in time")
        time.sleep(0.01)
    return k.returncode, out


def check_bystanders(after):
    """Every bystander still runs, with each process of its kind, and each of
    its files is there and the same."""
    for b in bystanders:
        if b.process.poll() is not None:
            fail("after %s the %s is gone (status %d)" % (after, b.name(), b.process.returncode))
            continue
        names = set(session_of(b.process.pid).values())
        missing = b.expect - names
        if missing:
            fail("after %s the %s lacks %s (running: %s)" % (after, b.name(), ", ".join(sorted(missing)),
                                                            ", ".join(sorted(names))))
        for path, ident in b.files.items():
            if identity(path) != ident:
                fail("after %s the %s's file %s is gone or another" % (after, b.name(), path))


def named(out):
    """What killed.py named as left: ({pids}, {paths})."""
    pids = {int(m.group(1)) for m in (re.match(r"\s*left: process (\d+) ", line) for line in out) if m}
    paths = {m.group(1) for m in (re.match(r"\s*left: file (.+)$", line) for line in out) if m}
    return pids, paths


def bystanders_named(out):
    pids, paths = named(out)
    theirs_p = {pid for b in bystanders for pid in session_of(b.process.pid)} | {b.process.pid for b in bystanders}
    theirs_f = {path for b in bystanders for path in b.files}
    return sorted(pids & theirs_p), sorted(paths & theirs_f)


def beside_the_journey():
    waves_started = []

    def on_program():
        start_wave(full=not waves_started)
        waves_started.append(("program", time.monotonic()))

    def on_kill():
        start_wave(full=False)
        waves_started.append(("kill", time.monotonic()))

    start_wave(full=True)  # beside the test from its start
    status, out = run_killed([BUILD, "e2e_journey"], on_program, on_kill)
    end = time.monotonic() + 30 * SCALE
    while waves and time.monotonic() < end:
        drive()
        time.sleep(0.02)
    if waves:
        raise RuntimeError("the bystanders did not all come up")
    print("bystanders: %d started in %d waves (at: the test's start, %s)" % (
        len(bystanders), len(waves_started) + 1, ", ".join(w for w, _ in waves_started)), flush=True)
    if not any(w == "program" for w, _ in waves_started) or not any(w == "kill" for w, _ in waves_started):
        fail("killed.py never said that the program ran and that it killed the test")
    if status != 0:
        fail("killed.py failed on the journey beside the bystanders (status %d)" % status)
    pids, paths = bystanders_named(out)
    if pids or paths:
        fail("killed.py named bystanders: %s" % ", ".join(map(str, pids + paths)))
    check_bystanders("the killed journey")


def fixture(way):
    """killed.py on the fixture, bare or under contained.py; returns what it
    named, what the fixture says it left, and the identities, afterwards, of
    the files of someone else's it held."""
    report = os.path.join(scratch, "left-%s.json" % way)
    open(report, "w").close()  # there from the start, so that a contained run sees it
    others = []
    for kind in ("read", "appended"):
        fd, path = tempfile.mkstemp(prefix="contolesto-%s-by-a-test-" % kind, dir="/tmp")
        os.write(fd, b"someone else's\n")
        os.close(fd)
        others.append(path)
    command = [sys.executable, FIXTURE, report, *others]
    args = ["--command", "leaves", "--", *command]
    if way != "bare":
        args = ["--ways", way, "--command", "leaves", "--", sys.executable, CONTAINED, *command]
    left = {}

    def on_program():
        start_wave(full=False)
        with open(report) as f:
            left.update(json.load(f))
        # Each process as it is now, so that its pid taken by another later is not it.
        left["idents"] = {pid: identity_of_pid(pid) for pid in left["processes"].values()}

    # Bare, it runs from /tmp itself, as a test may: what it leaves there is
    # still its own.
    try:
        status, out = run_killed(args, on_program, cwd="/tmp" if way == "bare" else None)
        after = {path: identity(path) for path in others}
    finally:
        for path in others:
            if os.path.lexists(path):
                os.unlink(path)
    return status, out, left, after


def identity_of_pid(pid):
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(b")") + 2:].split()[19]


def against_the_fixture():
    # What each way must name: the processes and the files the fixture left.
    expected = {"bare": (["unmarked", "marked"], ["held", "tmpdir", "x_lock", "x_socket"]),
                # The watcher kills what carries its mark and removes the TMPDIR it gave.
                "mark": (["unmarked"], ["held", "x_lock", "x_socket"])}
    ways = ["bare", "mark"] + (["namespaces"] if os.geteuid() == 0 and os.environ.get("CONTOLESTO_CONTAIN") != "mark"
                               else [])
    for way in ways:
        status, out, left, others = fixture(way)
        if way == "namespaces":
            if status != 0 or any("left: " in line and "none" not in line for line in out):
                fail("in namespaces the fixture left something, or killed.py failed (status %d)" % status)
            if not any("a /tmp of its own: yes" in line for line in out):
                fail("in namespaces killed.py did not see the fixture in namespaces of its own")
            continue
        if not left:
            fail("%s: the fixture never said what it left" % way)
            continue
        pids, paths = named(out)
        want_p = {left["processes"][k] for k in expected[way][0]}
        want_f = {left["files"][k] for k in expected[way][1]}
        print("%s: the fixture left processes %s and files %s; killed.py named %s and %s" % (
            way, sorted(want_p), sorted(want_f), sorted(pids), sorted(paths)), flush=True)
        if status != 1:
            fail("%s: killed.py did not fail on the fixture (status %d)" % (way, status))
        if pids != want_p or paths != want_f:
            fail("%s: killed.py named processes %s and files %s, the fixture left %s and %s" % (
                way, sorted(pids), sorted(paths), sorted(want_p), sorted(want_f)))
        for pid in want_p:
            if identity_of_pid(pid) == left["idents"][pid]:
                fail("%s: the fixture's process %d is still there" % (way, pid))
        for path in want_f:
            if os.path.lexists(path):
                fail("%s: the fixture's file %s is still there" % (way, path))
        for path, ident in others.items():
            if ident is None:
                fail("%s: killed.py removed %s, a file there before the test that it only read or appended to"
                     % (way, path))
        check_bystanders("the killed fixture (%s)" % way)
    end = time.monotonic() + 30 * SCALE
    while waves and time.monotonic() < end:
        drive()
        time.sleep(0.02)


def stop_bystanders():
    """Ends every bystander (asked first, so that the X servers, buses and
    keepers remove their files), then checks that their files are gone."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for b in bystanders:
            try:
                os.killpg(b.process.pid, sig)
            except (ProcessLookupError, PermissionError):
                pass
        end = time.monotonic() + 5
        while any(b.process.poll() is None or session_of(b.process.pid) for b in bystanders) \
                and time.monotonic() < end:
            time.sleep(0.05)
    for b in bystanders:
        b.process.wait()
        for path, ident in b.files.items():
            if ident is not None and identity(path) == ident:
                print("FAIL: the %s left %s; removed" % (b.name(), path), flush=True)
                failures.append(path)
                if os.path.isdir(path):
                    shutil.rmtree(path, ignore_errors=True)
                else:
                    os.unlink(path)
    shutil.rmtree(scratch, ignore_errors=True)


def main():
    missing = [t for t in ("Xvfb", "dbus-daemon", "dbus-send", "openbox", "weston", "orca", "setpriv")
               if not shutil.which(t)] + [p for p in AT_SPI if not os.path.exists(p)]
    if missing:
        print("SKIP: not installed: " + ", ".join(missing), flush=True)
        sys.exit(77)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped by SIGTERM (the test's time ran out?)"))
    try:
        beside_the_journey()
        against_the_fixture()
    except RuntimeError as e:
        fail(str(e))
    finally:
        stop_bystanders()
    if failures:
        sys.exit(1)
    print("PASS: every bystander survived the killed tests, and what the fixture left was found", flush=True)


if __name__ == "__main__":
    main()

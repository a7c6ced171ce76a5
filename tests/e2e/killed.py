#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Kills a test as ctest kills one whose time ran out, and fails if anything
of the test's own outlives it.

The test is started as ctest would start it, with a mark in its environment;
once its program runs (the test is well under way) its first process gets
SIGKILL, which no trap or handler survives. A test that runs under
contained.py is killed once for each way contained.py can run it: as root in
namespaces of its own, and with CONTOLESTO_CONTAIN=mark, the way it runs for
a user without root.

Only what the test started counts, and only that is killed or removed:
- a process is the test's if it carries the test's mark, if it descends from
  the test's first process (this script is the subreaper of what the test
  orphans, so a process that forks away and clears its environment still
  descends from it), or if it lives in a process namespace, other than this
  script's, that one of those holds at the time;
- a file is the test's if it lies in the test's own folder (the TMPDIR it is
  given here), or if it lies in /tmp, /var/tmp or /dev/shm (the folders it
  was given, a build tree under /tmp, are its output and not counted), was
  made after the test started (by its birth time), and, while the test ran,
  one of its processes had it open for writing or had bound it as a socket,
  or it is the lock file of an X server of its own, naming that server. A
  file that was there before, or that a process of the test's only read, is
  someone else's, whoever holds it.
Each is recorded by identity as it is seen (a process by pid and start time,
a file by a descriptor held on it, so that its inode is not given to a file
made later), and is counted only if that same one is left: a pid, a name or
a display that someone else takes meanwhile is not the test's. What
anyone else starts beside the test, a server, a bus, a screen reader or a
file in /tmp of whatever name, is never counted, killed or removed.

Run in namespaces, the test's program must have run in a process namespace
and a /tmp of its own, or the check fails: there what its processes leave in
/tmp goes with the namespace, and the kernel kills the namespace whole.

usage: killed.py BUILD_DIR TEST...
       killed.py [--ways WAY,...] --command NAME -- COMMAND...
The second form kills a command in place of a ctest test (tests/e2e/
bystanders.py gives it fixtures); WAY is namespaces or mark, for a command
run under contained.py.
"""

import ctypes
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

MARK = "CONTOLESTO_KILLED_MARK"
CONTAINED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "contained.py")
ISOLATE_PROBE = ["unshare", "--pid", "--net", "--ipc", "--fork", "--kill-child", "--mount-proc", "--", "true"]
SCRATCH_PLACES = ("/tmp/", "/var/tmp/", "/dev/shm/")
PR_SET_PDEATHSIG, PR_SET_CHILD_SUBREAPER = 1, 36
POLL = 0.05  # seconds between looks at the test while it runs
AT_EMPTY_PATH, STATX_BTIME = 0x1000, 0x800
libc = ctypes.CDLL(None, use_errno=True)


def say(text):
    """Prints; a reader that went away does not stop the clean-up."""
    try:
        print(text, flush=True)
    except BrokenPipeError:
        sys.stdout = open(os.devnull, "w")


class Stopped(Exception):
    """A signal asked this script to stop: what the test left goes first."""


def stop(*_):
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, signal.SIG_IGN)  # once: the clean-up runs to its end
    raise Stopped()


def stat_of(pid):
    """(command name, state, parent pid, start time) of a process, or None."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            stat = f.read()
    except OSError:
        return None
    # The name is in parentheses and may itself hold spaces and parentheses.
    close = stat.rindex(b")")
    fields = stat[close + 2:].split()
    return stat[stat.index(b"(") + 1:close].decode(errors="replace"), fields[0].decode(), int(fields[1]), int(fields[19])


def born(fd):
    """A file's birth time in nanoseconds (statx), or None where its file
    system keeps none."""
    buf = ctypes.create_string_buffer(256)  # struct statx
    if libc.statx(fd, b"", AT_EMPTY_PATH, STATX_BTIME, buf) != 0:
        return None
    mask = int.from_bytes(buf.raw[0:4], "little")
    if not mask & STATX_BTIME:
        return None
    seconds = int.from_bytes(buf.raw[80:88], "little", signed=True)  # stx_btime
    return seconds * 10**9 + int.from_bytes(buf.raw[88:92], "little")


def same_file(a, b):
    return a is not None and b is not None and (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


def lstat(path):
    try:
        return os.lstat(path)
    except OSError:
        return None


def stat(path):
    try:
        return os.stat(path)
    except OSError:
        return None


class Watch:
    """What of the test's own has been seen while it ran, by identity."""

    def __init__(self, token, scratch, given):
        self.needle = ("%s=%s" % (MARK, token)).encode()
        self.scratch, self.given = scratch, given
        # The test starts after its folder is made: a file born before that
        # moment is not the test's. Read from the kernel's own clock, so that
        # it is on the same scale as the files' birth times.
        fd = os.open(scratch, os.O_PATH | os.O_CLOEXEC)
        self.started = born(fd)
        os.close(fd)
        if self.started is None:
            self.started = time.time_ns()
        self.unknown_birth = set()  # files whose file system keeps no birth time
        self.me = os.getpid()
        self.my_pidns = os.readlink("/proc/self/ns/pid")
        self.members = {}  # (pid, start): command name, of every process of the test's seen
        self.namespaces = set()  # the process namespaces of the test's own, held now
        # path: a descriptor of every file of the test's seen, held so that
        # its inode is not freed and given to a file someone makes later.
        self.files = {}
        self.known = {}  # (pid, start): (carries the mark, process namespace), read once per process
        self.procs = {}  # pid: (name, state, parent, start), of the last look
        self.bound = {}  # pid: the paths its sockets are bound to

    def look(self):
        """Looks at every process once; returns the test's that are alive."""
        procs = {}
        for name in os.listdir("/proc"):
            if name.isdigit() and int(name) != self.me:
                s = stat_of(int(name))
                if s:
                    procs[int(name)] = s
        self.procs = procs
        alive = {}
        for pid in procs:
            self._judge(pid, procs, alive, None, 0)
        # A namespace is the test's while a process of the test's holds it
        # (once it is gone, its number may be another's): whatever else lives
        # there is the test's too.
        self.namespaces = {self.known[ident][1] for ident in alive.values()} - {None, self.my_pidns}
        if self.namespaces:
            for pid in procs:
                self._judge(pid, procs, alive, self.namespaces, 0)
        for pid, ident in alive.items():
            if ident not in self.members:
                self.members[ident] = procs[pid][0]
            self._files_of(pid)
        self._x_locks(alive)
        return {pid: procs[pid][0] for pid in alive if procs[pid][1] != "Z"}

    def _judge(self, pid, procs, alive, namespaces, depth):
        """Whether pid is the test's; fills alive {pid: (pid, start)}."""
        if pid in alive:
            return True
        if pid not in procs or depth > 200:
            return False
        name, _, parent, start = procs[pid]
        ident = (pid, start)
        if ident not in self.known:
            try:
                with open("/proc/%d/environ" % pid, "rb") as f:
                    marked = self.needle + b"\0" in f.read() + b"\0"
            except OSError:  # gone, or someone else's
                marked = False
            try:
                pidns = os.readlink("/proc/%d/ns/pid" % pid)
            except OSError:
                pidns = None
            self.known[ident] = (marked, pidns)
        marked, pidns = self.known[ident]
        ours = (ident in self.members or marked or parent == self.me or (namespaces and pidns in namespaces)
                or (parent in procs and self._judge(parent, procs, alive, namespaces, depth + 1)))
        if ours:
            alive[pid] = ident
        return ours

    def isolated(self, pid):
        """Whether a process of the test's runs in a process namespace and
        with a /tmp other than this script's."""
        pidns = self.known.get((pid, self.procs[pid][3]), (None, None))[1] if pid in self.procs else None
        theirs, mine = stat("/proc/%d/root/tmp" % pid), stat("/tmp")
        return pidns not in (None, self.my_pidns) and theirs is not None and not same_file(theirs, mine)

    def _record(self, path, seen_by_them):
        """Counts path as the test's if it is on this machine's view the very
        file the test's process sees, in a shared scratch place and not in
        what the test was given, and was born after the test started."""
        if not path.startswith(SCRATCH_PLACES) or path.startswith(self.given):
            return
        if path in self.files:
            return
        try:
            held = os.open(path, os.O_PATH | os.O_NOFOLLOW | os.O_CLOEXEC)
        except OSError:
            return
        birth = born(held) if same_file(os.fstat(held), seen_by_them) else None
        if birth is not None and birth >= self.started:
            self.files[path] = held
            return
        os.close(held)
        if birth is None and same_file(lstat(path), seen_by_them) and path not in self.unknown_birth:
            self.unknown_birth.add(path)
            say("cannot tell when %s was made (its file system keeps no birth time): not counted" % path)

    def still_there(self, path):
        """Whether path is still the very file of the test's seen there."""
        return path in self.files and same_file(lstat(path), os.fstat(self.files[path]))

    def forget_files(self):
        for held in self.files.values():
            os.close(held)
        self.files.clear()

    def _files_of(self, pid):
        try:
            fds = os.listdir("/proc/%d/fd" % pid)
        except OSError:
            return
        sockets = set()
        for fd in fds:
            try:
                target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                continue
            if target.startswith("socket:["):
                sockets.add(target[8:-1])
            elif target.startswith("/") and not target.endswith(" (deleted)") and self._writes(pid, fd):
                self._record(target, stat("/proc/%d/fd/%s" % (pid, fd)))
        if not sockets:
            return
        # The sockets it bound to a path, from its own network namespace's table.
        try:
            with open("/proc/%d/net/unix" % pid) as f:
                table = f.read().splitlines()[1:]
        except OSError:
            return
        for line in table:
            fields = line.split(None, 7)
            if len(fields) == 8 and fields[6] in sockets and fields[7].startswith("/"):
                self.bound.setdefault(pid, set()).add(fields[7])
                self._record(fields[7], lstat("/proc/%d/root%s" % (pid, fields[7])))

    @staticmethod
    def _writes(pid, fd):
        """Whether the process holds the descriptor open for writing: a file
        it only reads is not one it made."""
        try:
            with open("/proc/%d/fdinfo/%s" % (pid, fd)) as f:
                flags = next(int(line.split()[1], 8) for line in f if line.startswith("flags:"))
        except (OSError, StopIteration, ValueError, IndexError):
            return False
        return flags & os.O_ACCMODE != os.O_RDONLY

    def _x_locks(self, alive):
        """An X server's lock file holds its pid: one whose display's socket a
        process of the test's has bound in /tmp, and that holds that process's
        pid, is the test's."""
        for pid in alive:
            for path in self.bound.get(pid, ()):
                display = re.fullmatch(r"/tmp/\.X11-unix/X(\d+)", path)
                lock = "/tmp/.X%s-lock" % display.group(1) if display else None
                if lock and path in self.files and lock not in self.files:
                    try:
                        with open(lock) as f:
                            holder = int(f.read().strip() or 0)
                    except (OSError, ValueError):
                        continue
                    if holder == pid:
                        self._record(lock, lstat(lock))

    def left_processes(self):
        return {pid: name for pid, name in self.look().items()}

    def left_files(self):
        left = [path for path in sorted(self.files) if self.still_there(path)]
        for top, dirs, names in os.walk(self.scratch):
            left += [os.path.join(top, n) for n in sorted(dirs + names) if os.path.join(top, n) not in left]
        return left

    def reap(self):
        """Orphans of the test that died under this script, its subreaper."""
        for pid, (_, state, parent, _) in self.procs.items():
            if parent == self.me and state == "Z":
                try:
                    os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    pass


def still(pid, ident):
    s = stat_of(pid)
    return s is not None and (pid, s[3]) == ident and s[1] != "Z"


def command_of(build, test):
    shown = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                           capture_output=True, text=True, check=True).stdout
    found = [t for t in json.loads(shown)["tests"] if t["name"] == test]
    if len(found) != 1:
        sys.exit("FAIL: no test %s in %s" % (test, build))
    props = {p["name"]: p["value"] for p in found[0].get("properties", [])}
    env = dict(os.environ, **dict(v.split("=", 1) for v in props.get("ENVIRONMENT", [])))
    return found[0]["command"], env, props.get("WORKING_DIRECTORY", build)


def ways_for(command):
    """The ways contained.py can run the command here, or [None] for a
    command that does not run under it."""
    if not any(os.path.abspath(word) == CONTAINED for word in command if word.endswith("contained.py")):
        return [None]
    if (os.environ.get("CONTOLESTO_CONTAIN") != "mark" and os.geteuid() == 0
            and subprocess.run(ISOLATE_PROBE, capture_output=True).returncode == 0):
        return ["namespaces", "mark"]
    return ["mark"]


def given_paths(command, cwd):
    """The folders a test was given (its working folder, and those of the
    paths among its arguments): what it writes there is its output."""
    paths = {os.path.realpath(cwd)}
    for word in command:
        if word.startswith("/") and os.path.exists(word):
            paths.add(os.path.realpath(word if os.path.isdir(word) else os.path.dirname(word)))
    # A shared scratch place itself (a test run from /tmp), or a folder above
    # one, is no output of the test's.
    folders = (p.rstrip("/") + "/" for p in paths)
    return tuple(f for f in folders if not any(place.startswith(f) for place in SCRATCH_PLACES))


def check(name, command, env, cwd, way):
    label = "%s (%s)" % (name, way) if way else name
    token = "%s-%d-%d" % (name, os.getpid(), time.monotonic_ns())
    scratch = tempfile.mkdtemp(prefix="killed-")  # short: sockets go deep in it
    env = dict(env, **{MARK: token, "TMPDIR": scratch})
    if way == "mark":
        env["CONTOLESTO_CONTAIN"] = "mark"
    elif way == "namespaces":
        env.pop("CONTOLESTO_CONTAIN", None)
    watch = Watch(token, scratch, given_paths(command, cwd))
    # Its output, told when it fails by itself, in a file with no name.
    output = tempfile.TemporaryFile()
    # Dies with this script, which a time limit of its own may end.
    test = subprocess.Popen(command, env=env, cwd=cwd, stdout=output, stderr=subprocess.STDOUT,
                            start_new_session=True, preexec_fn=lambda: libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL))
    stopped = True
    try:
        result = watched(label, test, watch, way, output)
        stopped = False
        return result
    finally:
        if test.poll() is None:
            test.kill()
            test.wait()
        clean_up(watch, hurry=stopped)


def tell(output):
    output.seek(0)
    for line in output.read().decode(errors="replace").splitlines()[-30:]:
        say("    | " + line)


def watched(label, test, watch, way, output):
    end = time.monotonic() + 120
    while "contolesto" not in (running := watch.look()).values():
        if test.poll() == 77:
            say("SKIP: %s skips here, so it cannot be killed" % label)
            sys.exit(77)
        if test.poll() is not None:
            say("FAIL: %s ended (status %d) before its program ran; it said:" % (label, test.returncode))
            tell(output)
            return False
        if time.monotonic() > end:
            say("FAIL: %s never started its program; it said:" % label)
            tell(output)
            return False
        time.sleep(POLL)
    say("%s: its program runs" % label)
    isolated = all(watch.isolated(pid) for pid, name in running.items() if name == "contolesto")
    end = time.monotonic() + 1  # well under way: the program has its window, the buses run
    while time.monotonic() < end:
        running = watch.look()
        time.sleep(POLL)
    running = watch.look()
    say("%s: SIGKILL with %d processes of its own running (%s)" % (
        label, len(running), ", ".join(sorted(set(running.values())))))
    test.send_signal(signal.SIGKILL)
    test.wait()
    # The kernel kills what dies with the test at once, and contained.py's
    # watcher sweeps what carries its mark: give them a moment.
    end = time.monotonic() + 10
    while True:
        left = watch.left_processes()
        watch.reap()
        if not left or time.monotonic() > end:
            break
        time.sleep(POLL)
    ok = True
    if way == "namespaces":
        say("%s: its program ran in a process namespace and a /tmp of its own: %s" % (
            label, "yes" if isolated else "NO"))
        ok = isolated
    files = watch.left_files()
    say("%s: left: %s" % (label, "%d processes" % len(left) if left else "none"))
    for pid, pname in sorted(left.items()):
        say("    left: process %d (%s)" % (pid, pname))
    say("%s: files left: %s" % (label, "%d" % len(files) if files else "none"))
    for path in files:
        say("    left: file %s" % path)
    return ok and not left and not files


def clean_up(watch, hurry=False):
    """Ends what is left of the test's, and of it only, then removes its folder
    and the files of its own it left. In a hurry (this script was asked to
    stop, and may soon be killed) it waits for nothing long."""
    for _ in range(1 if hurry else 2):
        left = {pid: ident for pid, ident in ((p, (p, watch.procs[p][3])) for p in watch.left_processes())}
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid, ident in left.items():
                if still(pid, ident):
                    try:
                        os.kill(pid, sig)
                    except ProcessLookupError:
                        pass
            end = time.monotonic() + (0.3 if hurry else 2)
            while any(still(p, i) for p, i in left.items()) and time.monotonic() < end:
                watch.look()
                watch.reap()
                time.sleep(POLL)
    for path in watch.left_files():
        if path.startswith(watch.scratch + "/"):
            continue  # the folder goes whole below
        if watch.still_there(path):
            try:
                (os.rmdir if os.path.isdir(path) and not os.path.islink(path) else os.unlink)(path)
            except OSError as e:
                say("could not remove %s: %s" % (path, e))
    subprocess.run(["rm", "-rf", "--one-file-system", watch.scratch], check=False)
    watch.reap()
    watch.forget_files()


def main(argv):
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1) != 0:
        sys.exit("FAIL: cannot be the subreaper of the test's orphans")
    ways = None
    if argv[:1] == ["--ways"]:
        ways, argv = argv[1].split(","), argv[2:]
    if argv[:1] == ["--command"] and len(argv) > 3 and argv[2] == "--":
        runs = [(argv[1], argv[3:], dict(os.environ), os.getcwd())]
    elif len(argv) >= 2 and not argv[0].startswith("-"):
        runs = [(test, *command_of(argv[0], test)) for test in argv[1:]]
    else:
        sys.exit(__doc__)
    results = []
    try:
        for name, command, env, cwd in runs:
            for way in ways or ways_for(command):
                results.append(check(name, command, env, cwd, way))
    except Stopped:
        say("FAIL: stopped; what the test left of its own is removed")
        return 1
    if not all(results):
        say("FAIL: a killed test left processes or files of its own behind")
        return 1
    say("PASS: nothing of the test's own left behind")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

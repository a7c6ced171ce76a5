#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a browser test in a desktop session of its own with the Orca screen
reader: a private X server, session bus and accessibility bus
(tests/e2e/session.py), Orca started first, its speech on with no speech
server to reach, then COMMAND with that session's DISPLAY and buses. Every
phrase Orca says goes to COMMAND as one JSON string a line, on the file
descriptor named by CONTOLESTO_ORCA_FD; one it said reading the page on its
own (Orca's "say all") goes as {"reading": PHRASE}. Ends with COMMAND's status; what it
started goes with it (run it under tests/e2e/contained.py, as
tests/web/contained-node.sh does).

usage: with-orca.py LOG_DIR COMMAND...
Exits 77 (skipped) when Orca, Xvfb, xdotool, D-Bus or AT-SPI are missing.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import session  # noqa: E402

LOGS, COMMAND = sys.argv[1], sys.argv[2:]
session.need(("orca",))
session.start_x()
session.start_buses()

# The test reads the phrases as they come; a test that stopped reading
# would hold Orca up, not lose them.
read_end, write_end = os.pipe()


def relay(phrase, reading):
    os.write(write_end, (json.dumps({"reading": phrase} if reading else phrase) + "\n").encode())


session.Orca(LOGS, speech=True, on_phrase=relay)
test = session.spawn(COMMAND, env=dict(os.environ, CONTOLESTO_ORCA_FD=str(read_end)), pass_fds=(read_end,),
                     stdout=None, stderr=None)
os.close(read_end)
try:
    status = test.wait(timeout=1200 * session.TIME_SCALE)
except subprocess.TimeoutExpired:
    session.fail("the test did not end within 20 minutes")
session.cleanup()
sys.exit(status if status >= 0 else 128 - status)

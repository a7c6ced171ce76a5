#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader asks of Chromium's page over AT-SPI, for the browser
test with Orca (tests/web/screen_reader.mjs), on the session's accessibility
bus:

  atspi.py controls              the page, then its controls that a screen reader
                                 can reach: one JSON list of
                                 {role, name, extents: [x, y, w, h]} (on the
                                 screen), in the page's order
  atspi.py activate ROLE NAME    the control's first action (a screen reader's
                                 "activate": press, check)
  atspi.py focus ROLE NAME       the focus given to the control (a screen reader's
                                 "focus")

Exits 1, saying why, when there is no such control.
"""

import json
import sys
import time

import pyatspi

REACHABLE = {"entry", "text", "radio button", "push button", "dialog"}


def document():
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name.lower().startswith("chromium"):
            found = pyatspi.findDescendant(app, lambda a: a.getRoleName() == "document web")
            if found:
                return found
    sys.exit("no Chromium page on the accessibility bus")


def control(role, name):
    # A moment for a change just made to reach the bus.
    for _ in range(50):
        found = pyatspi.findDescendant(document(), lambda a: a.getRoleName() == role and a.name == name)
        if found:
            return found
        time.sleep(0.1)
    sys.exit("no %s named %r in the page" % (role, name))


def main(args):
    if args == ["controls"]:
        page = document()
        found = [page] + pyatspi.findAllDescendants(page, lambda a: a.getRoleName() in REACHABLE)
        out = []
        for a in found:
            e = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            out.append({"role": a.getRoleName(), "name": a.name, "extents": [e.x, e.y, e.width, e.height]})
        print(json.dumps(out))
    elif len(args) == 3 and args[0] == "activate":
        if not control(args[1], args[2]).queryAction().doAction(0):
            sys.exit("the action was refused")
    elif len(args) == 3 and args[0] == "focus":
        if not control(args[1], args[2]).queryComponent().grabFocus():
            sys.exit("the focus was refused")
    else:
        sys.exit(__doc__)


main(sys.argv[1:])

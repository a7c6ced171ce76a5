#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader asks of the browser's page over AT-SPI, for the
browser test with Orca (tests/web/screen_reader.mjs), on the session's
accessibility bus; the browser is the one CONTOLESTO_ENGINE names
(chromium, the default, or firefox):

  atspi.py controls              the page, then its controls that a screen reader
                                 can reach: one JSON list of
                                 {role, name, extents: [x, y, w, h]} (on the
                                 screen), in the page's order
  atspi.py tree                  the page's tree as a screen reader reads it: one
                                 JSON object {role, name, description, text,
                                 states, children}, text being the accessible
                                 text (null where there is none), states those
                                 of STATES it has
  atspi.py activate ROLE NAME    the control's first action (a screen reader's
                                 "activate": press, check)
  atspi.py focus ROLE NAME       the focus given to the control (a screen reader's
                                 "focus")

Exits 1, saying why, when there is no such control.
"""

import json
import os
import sys
import time

import pyatspi

REACHABLE = {"entry", "text", "radio button", "push button", "dialog"}
STATES = {"focused": pyatspi.STATE_FOCUSED, "checked": pyatspi.STATE_CHECKED, "editable": pyatspi.STATE_EDITABLE,
          "read-only": pyatspi.STATE_READ_ONLY, "multi-line": pyatspi.STATE_MULTI_LINE}
# Each engine's name on the accessibility bus.
APPLICATION = {"chromium": "chromium", "firefox": "firefox"}[os.environ.get("CONTOLESTO_ENGINE", "chromium")]


def document():
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name.lower().startswith(APPLICATION):
            # The page's document, not one of the browser's own (Firefox's
            # toolbars are documents too): the one that holds the window.
            found = pyatspi.findDescendant(
                app, lambda a: a.getRoleName() == "document web"
                and pyatspi.findDescendant(a, lambda c: c.name == "Contolesto") is not None)
            if found:
                return found
    sys.exit("no %s page on the accessibility bus" % APPLICATION)


def control(role, name):
    # A moment for a change just made to reach the bus.
    for _ in range(50):
        found = pyatspi.findDescendant(document(), lambda a: a.getRoleName() == role and a.name == name)
        if found:
            return found
        time.sleep(0.1)
    sys.exit("no %s named %r in the page" % (role, name))


def node(a):
    try:
        text = a.queryText()
        text = text.getText(0, text.characterCount)
    except NotImplementedError:
        text = None
    states = a.getState()
    return {"role": a.getRoleName(), "name": a.name, "description": a.description,
            "text": text, "states": [name for name, state in STATES.items() if states.contains(state)],
            "children": [node(c) for c in a if c is not None]}


def main(args):
    if args == ["controls"]:
        page = document()
        found = [page] + pyatspi.findAllDescendants(page, lambda a: a.getRoleName() in REACHABLE)
        out = []
        for a in found:
            e = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            out.append({"role": a.getRoleName(), "name": a.name, "extents": [e.x, e.y, e.width, e.height]})
        print(json.dumps(out))
    elif args == ["tree"]:
        print(json.dumps(node(document())))
    elif len(args) == 3 and args[0] == "activate":
        if not control(args[1], args[2]).queryAction().doAction(0):
            sys.exit("the action was refused")
    elif len(args) == 3 and args[0] == "focus":
        if not control(args[1], args[2]).queryComponent().grabFocus():
            sys.exit("the focus was refused")
    else:
        sys.exit(__doc__)


main(sys.argv[1:])

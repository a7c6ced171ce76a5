#!/bin/sh
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser test, contained (tests/e2e/contained.py): Chromium, its
# helpers and the test's server die with it however it ends.
# usage: run.sh SITE SCREENSHOTS
here=$(cd "$(dirname "$0")" && pwd)
# As root the test runs in a network namespace of its own, whose loopback
# starts down: the server and the DevTools protocol live on 127.0.0.1.
# Node 20 has a WebSocket behind a flag, which Node 18 refuses (it then takes
# Debian's node-ws).
flag=
node --experimental-websocket -e 0 2>/dev/null && flag="--experimental-websocket --no-warnings=ExperimentalWarning"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
exec python3 "$here/../e2e/contained.py" sh -c '
    [ "$(id -u)" = 0 ] && ip link set lo up 2>/dev/null
    exec node '"$flag"' "$@"' node "$here/e2e.mjs" "$@"

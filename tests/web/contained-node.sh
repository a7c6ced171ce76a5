#!/bin/sh
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A browser script (the test, the benchmark) in Node, contained
# (tests/e2e/contained.py): Chromium, its helpers and the script's server die
# with it however it ends, and its temporary files go with it.
# usage: contained-node.sh SCRIPT ARGS...
here=$(cd "$(dirname "$0")" && pwd)
# Node 20 has a WebSocket behind a flag, which Node 18 refuses (it then takes
# Debian's node-ws, from NODE_PATH).
flag=
node --experimental-websocket -e 0 2>/dev/null && flag="--experimental-websocket --no-warnings=ExperimentalWarning"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# As root the script runs in a network namespace of its own, whose loopback
# starts down: the server and the DevTools protocol live on 127.0.0.1.
exec python3 "$here/../e2e/contained.py" sh -c '
    [ "$(id -u)" = 0 ] && ip link set lo up 2>/dev/null
    exec node '"$flag"' "$@"' node "$@"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two runs of scripts/windows.sh that build Qt in one cache at once, as two
# clones on one machine do, do not break each other: the second waits until
# the first is done with the work folder, then builds. Each builds from a
# stand-in of Debian's qt6-base source, whose configure takes a while and
# fails if its build folder was taken away meanwhile; both stop after
# configuring (CONTOLESTO_QT_CONFIGURE_ONLY=1). Nothing is fetched, and the
# machine's own cache is not touched.
# usage: qt_build_lock.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/steps.sh
. "$root/tests/steps.sh"
need flock timeout tar xz
# Each run ends within its time limit; one still running when this script
# is stopped goes first (stop_children), then the folder.
session_begin

export XDG_CACHE_HOME=$tmp/cache
# shellcheck source=scripts/qt-lib.sh
. "$root/scripts/qt-lib.sh"
work=$(qt_cache)/qt-work # windows.sh's
src=$tmp/qtbase-everywhere-src-$qt_version
mkdir -p "$src" "$work/source"
cat >"$src/configure" <<'SH'
#!/bin/bash
# Marks the build folder it runs in as its own, takes a while, as Qt's
# configure does, and fails if the folder is no longer the one it marked.
echo $$ >owner
touch "$QT_LOCK_TEST_STARTED.$$"
sleep "$QT_LOCK_TEST_SLEEP"
[[ $(cat owner 2>/dev/null) == $$ ]] || { echo "the build folder was taken away while configuring"; exit 1; }
SH
chmod +x "$src/configure"
tar -cJf "$work/source/qt6-base_$qt_version+dfsg.orig.tar.xz" -C "$tmp" "${src##*/}"
rm -rf "$src"

# Run in the background: the background shell becomes timeout, so that
# stopping the child stops the run.
run() { # name
    cd "$root" && exec env -u CONTOLESTO_QT_WINDOWS CONTOLESTO_QT_CONFIGURE_ONLY=1 \
        QT_LOCK_TEST_STARTED="$tmp/started" QT_LOCK_TEST_SLEEP="$(time_limit 3)" \
        timeout "$(time_limit 120)" bash scripts/windows.sh >"$tmp/$1.log" 2>&1
}
run first &
first=$!
child_add "$first"
configuring() { compgen -G "$tmp/started.*" >/dev/null; }
waited 60 configuring || fail "the first run never configured: $(cat "$tmp/first.log")"
run second &
second=$!
child_add "$second"
status=0
wait "$first" || status=$?
((status == 0)) || fail "the first run failed ($status) with the second beside it: $(cat "$tmp/first.log")"
status=0
wait "$second" || status=$?
((status == 0)) || fail "the second run failed ($status): $(cat "$tmp/second.log")"
grep -q "waiting until it is done" "$tmp/second.log" || fail "the second run did not wait for the first: $(cat "$tmp/second.log")"
(($(compgen -G "$tmp/started.*" | wc -l) == 2)) || fail "not two configure runs: $(ls "$tmp")"
echo "PASS: two runs building Qt in one cache at once: the second waited for the first, and both configured"
echo "    second run: $(grep -m1 "waiting until it is done" "$tmp/second.log")"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, validates what it installs, installs it with apt,
# starts the installed program in Xvfb and finds its window, and removes it.
# usage: test_package.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
build=$1
[[ $EUID -eq 0 ]] || { echo "SKIP: needs root to install the package"; exit 0; }
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack"
deb=$(ls -t "$build"/contolesto_*.deb | head -n 1)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt Widgets"

remove() { DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq contolesto >/dev/null 2>&1 || true; }
trap 'remove; cleanup' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null || fail "apt could not install the package"
for f in /usr/bin/contolesto /usr/share/applications/contolesto.desktop \
         /usr/share/icons/hicolor/32x32/apps/contolesto.png /usr/share/icons/hicolor/scalable/apps/contolesto.svg \
         /usr/share/metainfo/io.github.contolesto.Contolesto.metainfo.xml; do
    [[ -f $f ]] || fail "not installed: $f"
done
desktop-file-validate /usr/share/applications/contolesto.desktop || fail "desktop entry"
appstreamcli validate --no-net --pedantic /usr/share/metainfo/io.github.contolesto.Contolesto.metainfo.xml \
    || fail "AppStream metadata"

start_xvfb
start_program /usr/bin/contolesto
echo "PASS: the installed program opened its window"
kill "$APP_PID"
remove
[[ ! -e /usr/bin/contolesto ]] || fail "not removed"
echo "PASS: package"

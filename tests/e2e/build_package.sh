#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and its -dbgsym package with CPack into OUT_DIR,
# where the lintian and package tests find them.
# usage: build_package.sh BUILD_DIR OUT_DIR
source "$(dirname "$0")/lib.sh"
build=$1; out=$2
# A package left from an earlier run must not stand in for this one.
rm -rf "$out"
need dpkg-shlibdeps file objcopy readelf
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$build/cpack.log" 2>&1 \
    || { cat "$build/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/contolesto_*.deb) || fail "no contolesto .deb in $out"
dbg=$(ls "$out"/contolesto-dbgsym_*.ddeb) || fail "no contolesto-dbgsym .ddeb in $out"
# The -dbgsym package holds symbols whatever the build type (a Release
# build without -g would give it an empty debug file).
tree=$(mktemp -d); trap 'rm -rf "$tree"; cleanup' EXIT
dpkg-deb -x "$dbg" "$tree"
debug=$(find "$tree/usr/lib/debug" -name '*.debug' | head -n 1)
[[ -n $debug ]] || fail "no debug file in $(basename "$dbg")"
readelf -S "$debug" | grep -q '\.debug_info' || fail "the debug file in $(basename "$dbg") has no debug symbols"
echo "built $(basename "$deb") and $(basename "$dbg"), with debug symbols"

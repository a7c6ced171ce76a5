#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and its -dbgsym package with CPack into OUT_DIR,
# where the lintian and package tests find them.
# usage: build_package.sh BUILD_DIR OUT_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
build=$1; out=$2
# A package left from an earlier run must not stand in for this one.
rm -rf "$out"
need dpkg-shlibdeps file objcopy readelf
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$build/cpack.log" 2>&1 \
    || { cat "$build/cpack.log"; fail "cpack"; }
debs=("$out"/contolesto_*.deb) dbgs=("$out"/contolesto-dbgsym_*.ddeb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "not one contolesto .deb in $out: ${debs[*]}"
[[ ${#dbgs[@]} == 1 && -f ${dbgs[0]} ]] || fail "not one contolesto-dbgsym .ddeb in $out: ${dbgs[*]}"
deb=${debs[0]} dbg=${dbgs[0]}
# The -dbgsym package holds symbols whatever the build type (a Release
# build without -g would give it an empty debug file).
session_begin
tree=$tmp/dbgsym
dpkg-deb -x "$dbg" "$tree"
debug=$(find "$tree/usr/lib/debug" -name '*.debug' | head -n 1)
[[ -n $debug ]] || fail "no debug file in $(basename "$dbg")"
readelf -S "$debug" | grep -q '\.debug_info' || fail "the debug file in $(basename "$dbg") has no debug symbols"
echo "built $(basename "$deb") and $(basename "$dbg"), with debug symbols"

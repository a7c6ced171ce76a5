#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and its -dbgsym package with CPack into OUT_DIR,
# where the lintian and package tests find them, from a build made with
# dpkg-buildflags' hardened flags.
# usage: build_package.sh BUILD_DIR OUT_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
build=$1; out=$2
# A package left from an earlier run must not stand in for this one.
rm -rf "$out"
need dpkg-shlibdeps file objcopy readelf
# The program is built with dpkg-buildflags' hardened flags (CMakeLists.txt):
# each of its compiler commands carries its CPPFLAGS and CXXFLAGS (but -O
# and -g, the build type's), its link the LDFLAGS. hardening-check judges
# the binary (test_package.sh), but cannot see _FORTIFY_SOURCE where no
# call has a size the compiler knows, as in the C++ library's own copies.
if [[ -f $build/build.ninja ]]; then
    need ninja dpkg-buildflags
    source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
    commands=$(ninja -C "$build" -t commands contolesto) || fail "ninja cannot list the program's commands"
    compiles=$(grep -e ' -c ' <<<"$commands") || fail "no compiler command for the program"
    link=$(grep -e ' -o contolesto ' <<<"$commands") || fail "no link command for the program"
    wanted() { (cd "$source_dir" && DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all} dpkg-buildflags --get "$1"); }
    read -ra compile_flags <<<"$(wanted CPPFLAGS) $(wanted CXXFLAGS)"
    read -ra link_flags <<<"$(wanted LDFLAGS)"
    for flag in "${compile_flags[@]}"; do
        [[ $flag == -g || $flag == -O* ]] && continue
        missing=$(grep -c -v -F -e " $flag " <<<"$compiles") || true
        ((missing == 0)) || fail "$missing of the program's compiler commands lack $flag (dpkg-buildflags)"
    done
    for flag in "${link_flags[@]}"; do
        [[ $link == *" $flag "* ]] || fail "the program's link lacks $flag (dpkg-buildflags): $link"
    done
    echo "the program's $(wc -l <<<"$compiles") compiler commands and its link carry dpkg-buildflags' flags" \
        "(but -O and -g): ${compile_flags[*]} ${link_flags[*]}"
fi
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

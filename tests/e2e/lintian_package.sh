#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's checker on the packages CPack built: any error or warning fails.
# Pedantic, informational and experimental tags are shown, but fail nothing.
# usage: lintian_package.sh PACKAGE_DIR
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
out=$1
need lintian
debs=("$out"/contolesto_*.deb "$out"/contolesto-dbgsym_*.ddeb)
for f in "${debs[@]}"; do [[ -f $f ]] || skip "no package in $out (package_build did not build one)"; done
# Lintian warns on stderr that it runs as root; that is no finding.
lintian --fail-on error,warning --pedantic --display-info --display-experimental "${debs[@]}" 2> >(grep -v "running with root privileges" >&2) \
    || fail "lintian found errors or warnings"
echo "PASS: lintian"

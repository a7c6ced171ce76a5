#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs shellcheck on every shell script of the tree at ROOT: the files ending in
# .sh and those whose first line runs sh or bash (.ci/run, say), as git lists
# them, the new ones not yet added included (every file under ROOT but the
# build folders where there is no git).
# Any finding fails, style and information included; a directive that turns
# one off says why beside it. Run from ROOT, so that .shellcheckrc applies.
# usage: shellcheck.sh ROOT
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' -t files < <(git ls-files -z --cached --others --exclude-standard)
else
    mapfile -d '' -t files < <(find . -path ./.git -prune -o -path './build*' -prune -o -path '*/node_modules' -prune \
        -o -type f -printf '%P\0')
fi
scripts=()
for f in "${files[@]}"; do
    [[ -f $f ]] || continue
    if [[ $f == *.sh ]]; then scripts+=("$f"); continue; fi
    read -r first <"$f" 2>/dev/null || continue
    if [[ $first =~ ^\#!\ *(/usr)?/bin/(env\ +)?(ba)?sh($|\ ) ]]; then scripts+=("$f"); fi
done
((${#scripts[@]})) || { echo "FAIL: no shell script found in $PWD" >&2; exit 1; }
echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') on ${#scripts[@]} scripts: ${scripts[*]}"
shellcheck --severity=style "${scripts[@]}"
echo "PASS: shellcheck"

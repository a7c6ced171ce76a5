# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop benchmark (bench/run.sh, bench/callgrind.sh) starts beside
# what it measures: bench_session begins its session (tests/steps.sh: $tmp,
# and every child stopped however the script ends) with a private X server
# and, where none is given, a runtime folder of its own in $tmp. Sourced,
# with the end-to-end tests' steps (tests/e2e/lib.sh), not run.

# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"

bench_session() {
    session_begin
    start_xvfb 1024x768
    if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
        export XDG_RUNTIME_DIR=$tmp/runtime
        mkdir -m 0700 "$XDG_RUNTIME_DIR"
    fi
}

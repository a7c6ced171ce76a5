#!/bin/bash
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The random run of user actions with a time-based seed (the test command
# runs only the fixed one). The seed is printed; replay it with
# CONTOLESTO_MONKEY_SEED=N. CONTOLESTO_MONKEY_ACTIONS sets the run's length.
# usage: monkey.sh [BUILD_DIR]   (build/ by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target tst_monkey
QT_QPA_PLATFORM=offscreen "$build/tests/tst_monkey" timeSeed

#!/bin/sh
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's load time and size in headless Chromium (bench/web.mjs), after
# `bash scripts/dev.sh web` has made build-web/site/.
# usage: sh bench/web.sh [SITE [RUNS [MBIT [AGAINST]]]]  (AGAINST: another
# build's page, loaded in turn with SITE in each run, and compared)
cd "$(dirname "$0")/.." || exit 1
exec sh tests/web/contained-node.sh bench/web.mjs "${1:-build-web/site}" "${2:-5}" "${3:-0}" ${4:+"$4"}

#!/bin/sh
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's load time and size in each engine's headless browser
# (bench/web.mjs), after `bash scripts/dev.sh web` has made build-web/site/,
# paired with another build's site folder (an older commit's
# build-web/site/, copied aside).
# usage: sh bench/web.sh [SITE [OTHER [ROUNDS]]]   (OTHER "" for none)
# CONTOLESTO_BENCH_MBIT="0 20 4": the line speeds of the first visits (0: the loopback).
# CONTOLESTO_BENCH_ENGINES="chromium firefox webkit": the engines, one after the other.
cd "$(dirname "$0")/.." || exit 1
status=0
for engine in ${CONTOLESTO_BENCH_ENGINES:-chromium firefox webkit}; do
    echo "== $engine"
    CONTOLESTO_ENGINE=$engine sh tests/web/contained-node.sh bench/web.mjs build-web/layout.json \
        "${1:-build-web/site}" "${2:-}" "${3:-3}" || { echo "== $engine: the benchmark failed"; status=1; }
done
exit $status

#!/bin/sh
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's load time and size in headless Chromium (bench/web.mjs), after
# `bash scripts/dev.sh web` has made build-web/site/, paired with another
# build's site folder (an older commit's build-web/site/, copied aside).
# usage: sh bench/web.sh [SITE [OTHER [ROUNDS]]]   (OTHER "" for none)
# CONTOLESTO_BENCH_MBIT="0 20 4": the line speeds of the first visits (0: the loopback).
cd "$(dirname "$0")/.." || exit 1
exec sh tests/web/contained-node.sh bench/web.mjs build-web/layout.json "${1:-build-web/site}" "${2:-}" "${3:-3}"

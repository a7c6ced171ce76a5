#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints where the client area starts in a screenshot (raw RGB), to within
a pixel: found from the white inside of the frame behind the choices, the
first white run from the top that is as wide as that frame less its border
(the boxes above it are narrower or far wider).
  client-origin.py RGB_FILE WIDTH HEIGHT LEFT TOP FRAME_WIDTH"""
import sys

path, width, height, left, top, span = sys.argv[1], *map(int, sys.argv[2:])
data = open(path, "rb").read()
white = b"\xff\xff\xff"
for y in range(height):
    row = data[y * width * 3:(y + 1) * width * 3]
    x = 0
    while x < width:
        if row[3 * x:3 * x + 3] != white:
            x += 1
            continue
        start = x
        while x < width and row[3 * x:3 * x + 3] == white:
            x += 1
        if span - 6 <= x - start <= span:
            border = (span - (x - start)) // 2
            print(start - border - left, y - border - top)
            sys.exit(0)
sys.exit("no white frame on the screen")

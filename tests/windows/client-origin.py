#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints where the client area starts in a screenshot of the whole window
(frame included): found from the white frame behind the choices, whose
place in the client area is given.  client-origin.py RGB_FILE WIDTH HEIGHT
LEFT TOP WIDTH_OF_WHITE"""
import sys

path, width, height, left, top, span = sys.argv[1], *map(int, sys.argv[2:])
data = open(path, "rb").read()
for y in range(height):
    row = data[y * width * 3:(y + 1) * width * 3]
    run = 0
    for x in range(width):
        if row[3 * x:3 * x + 3] == b"\xff\xff\xff":
            run += 1
            if run == span:
                print(x - span + 1 - left, y - top)
                sys.exit(0)
        else:
            run = 0
sys.exit("no white frame in the window")

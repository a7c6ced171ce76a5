// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours by their system role and fonts by character height, as plain
// data: the layout table is made of them, and a program that links no
// toolkit reads that table too (packaging/web/layout-json.cpp).

// Fixed colours, and system ones resolved from the palette at use
// (kit/Control.h).
enum class TColor { clWindowText, clRed, clWhite, clBtnFace };

struct TFont {
    int Height = 19; // character height in pixels
    bool Bold = false;
    TColor Color = TColor::clWindowText;
};

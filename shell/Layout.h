// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as designed: its outer bounds, and each control's kind,
// place and font within the client area, in creation order (which is also
// the stacking order, bottom to top). The window is built from this table.

#include "kit/Font.h"

#include <iterator>
#include <string_view>

enum class TControlKind { Label, Edit, Frame, Choice, Memo, Button, GlyphButton };

struct TControlPlace {
    const char* Name;
    TControlKind Kind;
    int Left, Top, Width, Height;
    TFont Font;
};

struct TWindowBounds {
    int Left, Top, Width, Height;
};

inline constexpr TWindowBounds WindowBounds{60, 116, 795, 599};
inline constexpr TFont WindowFont{19};

namespace LayoutKinds {
using enum TControlKind;
using enum TColor;
// A table, aligned by column.
// clang-format off
inline constexpr TControlPlace WindowLayout[] = {
    // control             kind         left  top  width height  font
    {"Label2",             Label,        200,  16, 233,  29, {24, false, clRed}},
    {"Label3",             Label,        560,  16, 198,  16, {13}},
    {"EdprimoOperando",    Edit,          32,  72, 209,  45, {32, true}},
    {"EdOperatore",        Edit,         288,  72,  33,  45, {32}},
    {"EdSecondoOperando",  Edit,         344,  72, 417,  45, {32}},
    {"RadioGroup1",        Frame,         32, 144, 249, 241, {13}},
    {"RadioButton1",       Choice,        56, 192, 113,  25, {32, true}},
    {"RadioButton2",       Choice,        56, 240, 113,  33, {32, true}},
    {"RadioButton3",       Choice,        56, 288, 113,  33, {32, true}},
    {"RadioButton4",       Choice,        56, 336, 113,  33, {32, true}},
    {"MeRisultato",        Memo,         344, 144, 417, 233, {24, false, clRed}},
    {"BtRestart",          Button,        32, 392, 105,  65, WindowFont},
    {"Button2",            Button,       160, 392, 121,  65, WindowFont},
    {"EdPunteggio",        Edit,         344, 416, 409,  32, WindowFont},
    {"Button1",            Button,        32, 488, 249,  41, WindowFont},
    {"BitBtn1",            GlyphButton,  560,  40, 201,  25, {13}},
    {"MemoHelp",           Memo,         344, 144, 417, 233, WindowFont},
};
// clang-format on
} // namespace LayoutKinds
using LayoutKinds::WindowLayout;

static_assert(std::size(WindowLayout) == 17, "the window has seventeen controls");

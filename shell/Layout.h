// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as designed: its outer bounds, and each control's place
// and font within the client area, in creation order (which is also the
// stacking order, bottom to top).

#include "platform/Control.h"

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

extern const TWindowBounds WindowBounds;
extern const TFont WindowFont;
extern const TControlPlace WindowLayout[17];

// The row of the named control; the program's own names only.
const TControlPlace& PlaceOf(std::string_view name);

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout table (shell/Layout.h) as JSON, for the page and its
// tests: the window's size, and each control's kind and place in the client
// area. Run at build time (packaging/web/web.cmake), so that neither keeps a
// copy of the table.

#include "shell/Layout.h"

#include <cstdio>
#include <string>

namespace {

const char* KindName(TControlKind kind)
{
    switch (kind) {
    case TControlKind::Label:
        return "Label";
    case TControlKind::Edit:
        return "Edit";
    case TControlKind::Frame:
        return "Frame";
    case TControlKind::Choice:
        return "Choice";
    case TControlKind::Memo:
        return "Memo";
    case TControlKind::Button:
        return "Button";
    case TControlKind::GlyphButton:
        return "GlyphButton";
    }
    return "?";
}

std::string Number(const char* name, int value)
{
    return std::string("\"") + name + "\": " + std::to_string(value);
}

} // namespace

int main()
{
    // Made whole before it is printed: a failure prints nothing.
    std::string json = "{\n  \"window\": {" + Number("width", WindowBounds.Width) + ", "
        + Number("height", WindowBounds.Height) + "},\n  \"controls\": {\n";
    const char* separator = "";
    for (const TControlPlace& control : WindowLayout) {
        json += std::string(separator) + "    \"" + control.Name + "\": {\"kind\": \"" + KindName(control.Kind) + "\", "
            + Number("left", control.Left) + ", " + Number("top", control.Top) + ", " + Number("width", control.Width)
            + ", " + Number("height", control.Height) + "}";
        separator = ",\n";
    }
    json += "\n  }\n}\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}

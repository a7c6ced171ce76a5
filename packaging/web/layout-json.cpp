// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout table (shell/Layout.h) as JSON, for the page and its
// tests: the window's size, each control's place in the client area and
// the kind of element the window's mirror makes of it, and the mirror's
// kinds (targets/web/MirrorTree.h: each kind's element, type and role).
// Run at build time (packaging/web/web.cmake), so that neither keeps a copy
// of either table.

#include "shell/Layout.h"
#include "targets/web/MirrorTree.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// What the window's mirror makes of a control of each kind, as the kit's
// controls tell Qt's accessibility what they are.
TMirrorKind MirrorKindOf(TControlKind kind)
{
    switch (kind) {
    case TControlKind::Label:
        return TMirrorKind::Text;
    case TControlKind::Edit:
        return TMirrorKind::Edit;
    case TControlKind::Frame:
        return TMirrorKind::Group;
    case TControlKind::Choice:
        return TMirrorKind::Radio;
    case TControlKind::Memo:
        return TMirrorKind::Memo;
    case TControlKind::Button:
    case TControlKind::GlyphButton:
        return TMirrorKind::Button;
    }
    throw std::logic_error("a kind of control the mirror does not know");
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
        json += std::string(separator) + "    \"" + control.Name + "\": {\"kind\": \""
            + MirrorKindName(MirrorKindOf(control.Kind)) + "\", " + Number("left", control.Left) + ", "
            + Number("top", control.Top) + ", " + Number("width", control.Width) + ", "
            + Number("height", control.Height) + "}";
        separator = ",\n";
    }
    json += "\n  },\n  \"kinds\": " + MirrorKindsJson() + "\n}\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}

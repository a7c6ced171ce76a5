// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tree the window's mirror sends from the program (WebMirror.cpp) to the
// page (WebMirror.js), described once for both; and the kinds of node it
// holds, one table, which the program sends the page as the mirror starts
// and the layout's JSON (packaging/web/layout-json.cpp) names its controls
// by. No Qt here.
//
// The kinds, sent once: mirror.start(KINDS), KINDS being
//   { "<kind's name>": { "element": "input", "type": "text", "role": "",
//                         "focusable": true, "nameIsText": false,
//                         "groupsRadios": false, "box": false,
//                         "frame": false }, ... }
// one entry for each row of MirrorKinds below, its fields as the row's.
//
// The tree, sent after each change (and as the program's answer to a move
// of the page's focus, changed or not): mirror.update(TREE), TREE being
//   { "windows": [WINDOW, ...],   the shown windows, the main window first,
//                                 a modal box over it after
//     "announce": "...",          what a screen reader is to hear now (the
//                                 kit's notification), if anything
//     "answer": true }            if it answers a move of the page's focus
// WINDOW and every NODE in it:
//   { "id": 12,                   the control's own number, for the life of
//                                 the control (QAccessible's unique id); the
//                                 page gives it back to ask for the focus or
//                                 to write a box's text
//     "kind": "edit",             a name of MirrorKinds
//     "name": "...", "description": "...",  as Qt's accessibility says them
//     "rect": [left, top, width, height],   on the canvas (Qt's screen)
//     "focused": true,            only on the program's focused control
//     "disabled": true,           only where it is
//     "checked": false,           radio buttons only
//     "value": "...", "readOnly": false, "selection": [start, end],
//                                 controls with text only (edits, memos);
//                                 the selection, or the cursor twice
//     "modal": true,              windows only
//     "children": [NODE, ...] }   in the toolkit's order, which is the
//                                 stacking order (bottom to top); a group's
//                                 radio buttons, a window's controls

#include <cstddef>
#include <iterator>
#include <string>

enum class TMirrorKind { Edit, Memo, Radio, Button, Text, Group, Dialog, Window };

struct TMirrorKindRow {
    TMirrorKind Kind;
    const char* Name;    // in the tree
    const char* Element; // the page's element for it (none for a window the page frames)
    const char* Type;    // the element's type attribute, if it has one
    const char* Role;    // its ARIA role, where the element has none of its own
    bool Focusable;      // takes the page's focus (in the program's order, not the browser's)
    bool NameIsText;     // its name is the element's text, not an ARIA label
    bool GroupsRadios;   // the radio buttons in it are one set
    bool Box;            // a box over the window: modal or not, described by the texts in it
    bool Frame;          // the page frames it: its controls stand in the page's layer, named as it
};

namespace MirrorKindRows {
using enum TMirrorKind;
// A table, aligned by column.
// clang-format off
inline constexpr TMirrorKindRow MirrorKinds[] = {
    // kind   name      element     type     role          focus  text   group  box    frame
    {Edit,    "edit",   "input",    "text",  "",           true,  false, false, false, false},
    {Memo,    "memo",   "textarea", "",      "",           true,  false, false, false, false},
    {Radio,   "radio",  "input",    "radio", "",           true,  false, false, false, false},
    {Button,  "button", "button",   "button", "",          true,  false, false, false, false},
    {Text,    "text",   "div",      "",      "",           false, true,  false, false, false},
    {Group,   "group",  "div",      "",      "radiogroup", false, false, true,  false, false},
    {Dialog,  "dialog", "div",      "",      "dialog",     false, false, false, true,  false},
    {Window,  "window", "",         "",      "",           false, false, false, false, true},
};
// clang-format on
} // namespace MirrorKindRows
using MirrorKindRows::MirrorKinds;

constexpr bool EveryKindHasOneRow()
{
    for (std::size_t i = 0; i < std::size(MirrorKinds); ++i)
        if (static_cast<std::size_t>(MirrorKinds[i].Kind) != i)
            return false;
    return std::size(MirrorKinds) == static_cast<std::size_t>(TMirrorKind::Window) + 1;
}
static_assert(EveryKindHasOneRow(), "the kinds' rows in the order of TMirrorKind, one each");

constexpr const char* MirrorKindName(TMirrorKind kind)
{
    return MirrorKinds[static_cast<std::size_t>(kind)].Name;
}

// The kinds as JSON, for the page (its fields as described above).
inline std::string MirrorKindsJson()
{
    const auto text = [](const char* s) { return std::string("\"") + s + "\""; };
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    std::string json = "{";
    const char* separator = "";
    for (const TMirrorKindRow& row : MirrorKinds) {
        json += separator + text(row.Name) + ": {\"element\": " + text(row.Element) + ", \"type\": " + text(row.Type)
            + ", \"role\": " + text(row.Role) + ", \"focusable\": " + flag(row.Focusable)
            + ", \"nameIsText\": " + flag(row.NameIsText) + ", \"groupsRadios\": " + flag(row.GroupsRadios)
            + ", \"box\": " + flag(row.Box) + ", \"frame\": " + flag(row.Frame) + "}";
        separator = ", ";
    }
    return json + "}";
}

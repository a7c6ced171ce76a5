// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window in the page's accessibility tree (built only for the browser).
// Qt 6.4 gives a page nothing of its widgets but one canvas; the mirror makes
// every control a person can reach a real element of the page, lying over
// its place on the canvas, with the role, name, description, value and
// states the program tells Qt's accessibility, and follows it: what changes
// there changes in the page, the program's focus is the page's, and what is
// done to an element (a key, a press, a screen reader's "activate" or
// "focus") is done to the program as a key or a press would. What a screen
// reader is to hear beside (the kit's notifications) is said through the
// focused element. The page's half is WebMirror.js; what crosses between
// the two halves is described in MirrorTree.h.

namespace WebMirror {

// Once the toolkit runs: from now on the mirror hears what the program tells
// Qt's accessibility, and the page shows it once a window is shown.
void Start();

} // namespace WebMirror

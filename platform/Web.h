// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program in a web page (Qt for WebAssembly): what the page around it
// gives and is told. Built only for the browser.

#include <QString>

class QWidget;

// Once the toolkit runs: the fonts the program uses on Linux, which a browser
// does not lend to a page, and the page told when the last window closes.
void WebStart();
// The page shows the window whole: its screen takes the window's outer size.
void WebShowWindow(QWidget* window);
// What a screen reader is to say, into the page's live region.
void WebAnnounce(const QString& text);
// An error box's title and text, into the page's alert region.
void WebAlert(const QString& text);

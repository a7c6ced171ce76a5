// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What differs by target, behind one small interface, as a toolkit keeps a
// plug-in per platform. The kit declares it and calls only this; CMake
// builds exactly one target of targets/: TargetNative.cpp with
// TargetLinux.cpp (X11 or Wayland) or with TargetWindows.cpp, or
// web/TargetWeb.cpp (a web page).

#include "runtime/SysUtils.h"

#include <QRect>
#include <functional>

class QDialog;
class QString;
class QWidget;

namespace Target {

// Once the toolkit runs, before any window.
void Start();

// Runs the toolkit's event loop until the program ends, and returns its exit
// code; in a page the loop goes on in the browser's own tasks once this
// returns the browser its thread.
int Exec();

// The program's file; its name, cut at the first full stop, titles the
// error box.
String ProgramFile();

// The window's designed outer bounds made fit for the target: where the
// window lives in a page, which is its frame and its desktop, it draws no
// frame of its own and sits at the page's corner.
QRect PlaceWindow(QWidget* window, const QRect& designed);

// True where the toolkit draws the window's frame itself, and so knows its
// size as soon as the window is shown (Wayland, with client-side frames).
bool ToolkitDrawsFrame();

// The window's outer bounds as the system knows them, its whole frame
// included (as far as it is known yet).
QRect OuterBounds(const QWidget* window);

// The window has been shown.
void WindowShown(QWidget* window);

// Opens the box, modal to the whole program (its window modality set by
// the caller); closed runs once it has closed. Where a program can wait
// inside an event handler, the box's own event loop runs until then
// (exec()); a page cannot, unless the whole program is compiled to suspend
// and resume (asyncify, a third of its code), so there the box opens and
// the event handler returns at once, its work done: nothing follows the
// box in the handler but closed.
void OpenModal(QDialog* box, std::function<void()> closed);

} // namespace Target

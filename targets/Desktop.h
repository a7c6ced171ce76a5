// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the desktop targets differ in beneath the code they share
// (TargetNative.cpp): TargetLinux.cpp and TargetWindows.cpp each define it.

#include <memory>

class QDialog;
class QObject;

namespace Target {

// Held while the box runs its own event loop: what closing it needs on this
// desktop, or nothing.
std::unique_ptr<QObject> WatchBoxClosing(QDialog* box);

} // namespace Target

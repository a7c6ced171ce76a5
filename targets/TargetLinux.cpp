// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Linux, on X11 or Wayland: the frame is a window manager's on X, Qt's own
// on Wayland. The rest is the desktop's (TargetNative.cpp).
#include "kit/Target.h"

#include <QGuiApplication>
#include <QWidget>

namespace Target {

// On X a window manager frames the window after it maps and tells its size
// later, if at all. On Wayland Qt draws the title bar and borders itself;
// a compositor that draws them (server-side) tells the client nothing, like
// X without a manager.
bool ToolkitDrawsFrame()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect OuterBounds(const QWidget* window)
{
    return window->frameGeometry();
}

} // namespace Target

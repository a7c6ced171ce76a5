// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop (Linux, on X11 or Wayland): a reader reads the window's own
// controls and boxes, and the frame is a window manager's on X, Qt's own on
// Wayland.
#include "Target.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QWidget>

namespace Target {

void Start() {}

String ProgramFile()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

QRect PlaceWindow(QWidget* /*window*/, const QRect& designed)
{
    return designed;
}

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

void WindowShown(QWidget* /*window*/) {}

void OpenModal(QDialog* box, std::function<void()> closed)
{
    box->exec();
    closed();
}

} // namespace Target

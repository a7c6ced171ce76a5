// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop targets (Linux and Windows) share: a screen reader reads
// the window's own controls and boxes, the window is placed as designed,
// and the error box runs its own event loop. How the frame is known, and
// what the toolkit needs at the start, differ (TargetLinux.cpp,
// TargetWindows.cpp).
#include "kit/Target.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

namespace Target {

String ProgramFile()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

QRect PlaceWindow(QWidget* /*window*/, const QRect& designed)
{
    return designed;
}

int Exec()
{
    return QApplication::exec();
}

void WindowShown(QWidget* /*window*/) {}

void OpenModal(QDialog* box, std::function<void()> closed)
{
    box->exec();
    closed();
}

} // namespace Target

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: a reader reads the window's own controls and boxes, and the
// window's outer bounds are its rectangle as Windows knows it.
#include "Target.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <windows.h>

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

bool ToolkitDrawsFrame()
{
    return false;
}

// The window's rectangle, its whole frame included. Qt's frame geometry
// leaves out the resize borders (invisible on Windows 10, drawn by Wine).
// Qt's minimal and offscreen plug-ins have no native frame.
QRect OuterBounds(const QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows") || !window->windowHandle())
        return window->frameGeometry();
    RECT r{};
    if (!GetWindowRect(reinterpret_cast<HWND>(window->winId()), &r))
        return window->frameGeometry();
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    return QRectF(QPointF(r.left, r.top) / ratio, QSizeF(r.right - r.left, r.bottom - r.top) / ratio).toRect();
}

void WindowShown(QWidget* /*window*/) {}

void OpenModal(QDialog* box, std::function<void()> closed)
{
    box->exec();
    closed();
}

} // namespace Target

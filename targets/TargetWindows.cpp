// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the window's outer bounds are its rectangle as Windows knows it.
// The rest is the desktop's (TargetNative.cpp).
#include "kit/Target.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <windows.h>

namespace Target {

void Start() {}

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

} // namespace Target

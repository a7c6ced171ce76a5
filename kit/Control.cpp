// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Control.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor ColorOf(TColor color)
{
    const QPalette palette = QApplication::palette();
    switch (color) {
    case TColor::clRed:
        return QColor(255, 0, 0);
    case TColor::clWhite:
        return QColor(255, 255, 255);
    case TColor::clBtnFace:
        return palette.color(QPalette::Button);
    case TColor::clWindowText:
        break;
    }
    return palette.color(QPalette::WindowText);
}

void ApplyFont(QWidget* widget, const TFont& font)
{
    QFont f = widget->font();
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(font.Height);
    f.setBold(font.Bold);
    widget->setFont(f);
    QPalette palette = widget->palette();
    const QColor text = ColorOf(font.Color);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

void ApplyBackground(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColorOf(color));
    palette.setColor(QPalette::Button, ColorOf(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void ApplyBounds(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor: the same seventeen Qt widgets, at the places and with
// the fonts of the program's own layout table, in a window of the same size,
// and nothing else.
#include "shell/Layout.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

QWidget* Make(TControlKind kind, QWidget* parent)
{
    switch (kind) {
    case TControlKind::Label:
        return new QLabel(QStringLiteral("CONTOLESTO"), parent);
    case TControlKind::Edit:
        return new QLineEdit(QStringLiteral("47"), parent);
    case TControlKind::Frame:
        return new QFrame(parent);
    case TControlKind::Choice:
        return new QRadioButton(QStringLiteral("14"), parent);
    case TControlKind::Memo:
        return new QPlainTextEdit(QStringLiteral("Clicca sulla risposta che ritieni esatta."), parent);
    case TControlKind::Button:
    case TControlKind::GlyphButton:
        break;
    }
    return new QPushButton(QStringLiteral("CONTINUA"), parent);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.move(WindowBounds.Left, WindowBounds.Top);
    window.resize(WindowBounds.Width, WindowBounds.Height);
    QWidget* last = nullptr;
    for (const TControlPlace& place : WindowLayout) {
        last = Make(place.Kind, &window);
        QFont f = last->font();
        f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
        f.setPixelSize(place.Font.Height);
        f.setBold(place.Font.Bold);
        last->setFont(f);
        last->setGeometry(place.Left, place.Top, place.Width, place.Height);
    }
    last->hide(); // the help panel starts hidden
    window.show();
    return QApplication::exec();
}

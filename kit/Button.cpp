// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Button.h"

#include "Form.h"
#include "Guard.h"

#include <QBitmap>
#include <QKeyEvent>

TButton::TButton(TForm* owner, const char* name) : QPushButton(owner->ClientArea())
{
    // Outside a dialog a push button is neither default nor auto-default:
    // Enter presses only the button that has the focus (keyPressEvent).
    setObjectName(QString::fromLatin1(name));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            EventGuard->Guard([this] { OnClick(this); });
    });
}

void TButton::SetCaption(const String& caption)
{
    setText(QString::fromStdString(caption));
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    if (HandleArrowKey(this, event))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        click();
    else
        QPushButton::keyPressEvent(event);
}

TBitBtn::TBitBtn(TForm* owner, const char* name) : TButton(owner, name) {}

void TBitBtn::SetGlyph(const QImage& glyphs, int numGlyphs)
{
    if (glyphs.isNull() || numGlyphs < 1)
        return;
    const int side = glyphs.width() / numGlyphs;
    const QRgb transparent = glyphs.pixel(0, glyphs.height() - 1);
    QPixmap glyph = QPixmap::fromImage(glyphs.copy(0, 0, side, glyphs.height()));
    glyph.setMask(glyph.createMaskFromColor(QColor::fromRgb(transparent), Qt::MaskInColor));
    // Shown in every state but disabled, and at the style's button icon
    // size, which is the glyph's 16 pixels.
    setIcon(QIcon(glyph));
}

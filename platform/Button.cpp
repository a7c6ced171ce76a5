// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Button.h"

#include "Application.h"
#include "Form.h"

#include <QBitmap>
#include <QKeyEvent>

TButton::TButton(TForm* owner, const char* name) : QPushButton(owner->ClientArea())
{
    setObjectName(QString::fromLatin1(name));
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            Application->Guard([this] { OnClick(this); });
    });
}

String TButton::Caption() const
{
    return text().toStdString();
}

void TButton::SetCaption(const String& caption)
{
    setText(QString::fromStdString(caption));
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    if (HandleArrowKey(this, event))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TBitBtn::TBitBtn(TForm* owner, const char* name) : TButton(owner, name) {}

void TBitBtn::SetGlyph(const QImage& glyphs, int numGlyphs)
{
    if (glyphs.isNull() || numGlyphs < 1)
        return;
    const int side = glyphs.width() / numGlyphs;
    const QRgb transparent = glyphs.pixel(0, glyphs.height() - 1);
    auto image = [&](int index) {
        QPixmap pixmap = QPixmap::fromImage(glyphs.copy(index * side, 0, side, glyphs.height()));
        pixmap.setMask(pixmap.createMaskFromColor(QColor::fromRgb(transparent), Qt::MaskInColor));
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(image(0), QIcon::Normal);
    icon.addPixmap(image(0), QIcon::Active);
    if (numGlyphs > 1)
        icon.addPixmap(image(1), QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(side, glyphs.height()));
}

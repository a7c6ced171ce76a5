// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Edit.h"

#include "Form.h"
#include "Guard.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

TEdit::TEdit(TForm* owner, const char* name) : QLineEdit(owner->ClientArea())
{
    setObjectName(QString::fromLatin1(name));
}

String TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const String& text)
{
    setText(QString::fromStdString(text));
}

QRect TEdit::CharacterRect(int offset) const
{
    const QString all = text();
    if (offset < 0 || offset >= all.size())
        return {};
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const QFontMetrics metrics(font());
    // As QLineEdit draws a text that fits: 2 pixels in from the contents,
    // left aligned, centred vertically.
    const int left = contents.left() + 2 + metrics.horizontalAdvance(all.left(offset));
    const int top = contents.top() + (contents.height() - metrics.height()) / 2;
    return {left, top, metrics.horizontalAdvance(all.at(offset)), metrics.height()};
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return; // the focus left the window, not this control
    default:
        break;
    }
    if (!OnExit || EventGuard->ReturningFocus())
        return;
    EventGuard->GuardFocusChange([this] { OnExit(this); }, this);
}

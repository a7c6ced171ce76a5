// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Edit.h"

#include "Application.h"
#include "Form.h"

#include <QFocusEvent>

TEdit::TEdit(TForm* owner, const char* name) : QLineEdit(owner->ClientArea())
{
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::StrongFocus);
}

String TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const String& text)
{
    setText(QString::fromStdString(text));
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
    if (!OnExit || Application->ReturningFocus())
        return;
    Application->GuardFocusChange([this] { OnExit(this); }, this);
}

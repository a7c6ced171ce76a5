// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Label.h"

#include "Form.h"

TLabel::TLabel(TForm* owner, const char* name) : QLabel(owner->ClientArea())
{
    setObjectName(QString::fromLatin1(name));
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const String& caption)
{
    setText(QString::fromStdString(caption));
    resize(sizeHint());
}

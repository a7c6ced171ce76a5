// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Memo.h"

#include "Guard.h"
#include "Form.h"

TMemo::TMemo(TForm* owner, const char* name) : QPlainTextEdit(owner->ClientArea())
{
    setObjectName(QString::fromLatin1(name));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
}

String TMemo::Text() const
{
    return pending_ ? pendingText_ : toPlainText().toStdString();
}

void TMemo::SetText(const String& text)
{
    pendingText_ = text;
    if (pending_)
        return;
    pending_ = true;
    if (EventGuard)
        EventGuard->AtHandlerEnd(this, [this] { Flush(); });
    else
        Flush();
}

void TMemo::Flush()
{
    if (!pending_)
        return;
    pending_ = false;
    setPlainText(QString::fromStdString(pendingText_));
}

void TMemo::SetLines(const std::vector<String>& lines)
{
    String text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    SetText(text);
}

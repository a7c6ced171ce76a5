// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Memo.h"

#include "Form.h"
#include "Guard.h"

TMemo::TMemo(TForm* owner, const char* name) : QPlainTextEdit(owner->ClientArea())
{
    // Qt's plain text box wraps at the box's width, between words where it
    // can; no scroll bars, and Tab moves on.
    setObjectName(QString::fromLatin1(name));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

String TMemo::Text() const
{
    return pending_ ? pendingText_ : toPlainText().toStdString();
}

void TMemo::SetText(const String& text)
{
    // The first flush shows the last text written; the others find none.
    pendingText_ = text;
    pending_ = true;
    EventGuard->AtHandlerEnd(this, [this] { Flush(); });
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

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line edit box. OnExit comes when the keyboard focus moves from it to
// another control of its window: not when the window loses activation, a
// popup opens, or the error box takes the focus.

#include "Control.h"
#include "runtime/SysUtils.h"

#include <QLineEdit>

class TForm;

class TEdit : public QLineEdit, public TObject {
public:
    TEdit(TForm* owner, const char* name);

    String Text() const;
    void SetText(const String& text);

    // Where the character at offset is drawn, in the box's coordinates; null
    // past the end of the text.
    QRect CharacterRect(int offset) const;

    TNotifyEvent OnExit;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    using QLineEdit::setText;
    using QLineEdit::text;
};

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Push buttons. Never default: Enter presses a button only while it has the
// focus, Escape presses nothing; the arrow keys walk the tab order.

#include "Control.h"
#include "runtime/SysUtils.h"

#include <QPushButton>

class TForm;

class TButton : public QPushButton, public TObject {
public:
    TButton(TForm* owner, const char* name);

    void SetCaption(const String& caption);

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A button with a glyph drawn before its caption, both centred as one block.
class TBitBtn : public TButton {
public:
    TBitBtn(TForm* owner, const char* name);

    // glyphs holds numGlyphs square images side by side; the first is shown,
    // normally and while pressed (the others serve only a disabled button,
    // which no button here ever is). The colour of the bottom-left pixel is
    // transparent.
    void SetGlyph(const QImage& glyphs, int numGlyphs);
};

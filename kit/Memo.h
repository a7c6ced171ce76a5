// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A multi-line box: words wrap, no scroll bars, Tab moves the focus, and Text
// gives back exactly what was written or typed (wrapping adds no breaks).

#include "Control.h"
#include "runtime/SysUtils.h"

#include <QPlainTextEdit>
#include <vector>

class TForm;

class TMemo : public QPlainTextEdit, public TObject {
public:
    TMemo(TForm* owner, const char* name);

    String Text() const;
    void SetText(const String& text);
    // One line of its own each.
    void SetLines(const std::vector<String>& lines);

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }

private:
    using QPlainTextEdit::setVisible;

    // Laying out wrapped text is the dearest thing a handler does: writes
    // within one event reach the widget once, when the handler ends.
    void Flush();
    bool pending_ = false;
    String pendingText_;
};

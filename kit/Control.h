// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every control of the kit shares: the sender type of events, the
// notify event, colours by their system role, and fonts by character height.
//
// The kit's names are the design's: Text, SetText, Caption, Checked,
// Visible, Show, Close. A control is also its Qt widget, and where Qt has the
// same word with a small letter (text, setText, setChecked, setVisible, show,
// close, setFont, setShortcut) the two would read as one name and may do
// different things: a plain show() skips the first focus, the target's
// WindowShown and the Wayland sizing of TForm::Show. So each control makes
// Qt's twin private with a using-declaration, and a kit name never differs
// from a Qt name by case alone. Code that means Qt's own says so through the
// Qt class: edit->QLineEdit::text().

#include "kit/Font.h"

#include <QColor>
#include <functional>

class QWidget;

// The sender of an event.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds a handler method of a form to an event.
template <class TOwner>
TNotifyEvent Bind(TOwner* owner, void (TOwner::*handler)(TObject*))
{
    return [owner, handler](TObject* sender) { (owner->*handler)(sender); };
}

// A colour as Qt draws it: the system ones from the palette, now.
QColor ColorOf(TColor color);

// "MS Sans Serif" where it exists; Liberation Sans, metric-compatible with
// Arial, where it does not (fontconfig would pick the much wider DejaVu Sans).
void ApplyFont(QWidget* widget, const TFont& font);

// Paints the widget's background (the Window and Button roles alike, since
// buttons fill from Button) in the given colour.
void ApplyBackground(QWidget* widget, TColor color);

void ApplyBounds(QWidget* widget, int left, int top, int width, int height);

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One of a set of mutually exclusive choices: the choices that share a parent
// form one set. OnClick comes only when the choice goes from unselected to
// selected; writing Checked false raises nothing. A choice is a tab stop
// exactly while it is selected, and a press anywhere in its bounds selects it.

#include "Control.h"
#include "runtime/SysUtils.h"

#include <QKeySequence>
#include <QRadioButton>

class TForm;

class TRadioButton : public QRadioButton, public TObject {
public:
    TRadioButton(TForm* owner, const char* name);

    String Caption() const;
    void SetCaption(const String& caption);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

    // A key that selects the choice from anywhere in its window, as a press
    // on it would: the focus comes first (so a box being left is left), and
    // the event is raised only on a change to selected.
    void SetShortcut(const QKeySequence& key);

protected:
    bool hitButton(const QPoint& pos) const override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using QRadioButton::setChecked;
    using QRadioButton::setShortcut;

    void SyncTabStops();
};

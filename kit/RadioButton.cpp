// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioButton.h"

#include "Form.h"
#include "Guard.h"

#include <QKeyEvent>
#include <QShortcut>

TRadioButton::TRadioButton(TForm* owner, const char* name) : QRadioButton(owner->ClientArea())
{
    // Auto-exclusive, as radio buttons are: the four siblings are one set.
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::ClickFocus);
    // Qt clears the previous choice before the new one toggles, so the
    // handler already sees the set in its final state.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        SyncTabStops();
        if (checked && OnClick)
            EventGuard->Guard([this] { OnClick(this); });
    });
}

String TRadioButton::Caption() const
{
    return text().toStdString();
}

void TRadioButton::SetCaption(const String& caption)
{
    setText(QString::fromStdString(caption));
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked) {
        setChecked(true);
        return;
    }
    // An auto-exclusive button refuses to be unchecked.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

void TRadioButton::SetShortcut(const QKeySequence& key)
{
    auto* shortcut = new QShortcut(key, this); // anywhere in the window
    connect(shortcut, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        if (EventGuard->FocusChangeFailed())
            return; // as a press whose focus change failed: no selection
        if (!isChecked())
            setChecked(true);
    });
}

bool TRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void TRadioButton::focusInEvent(QFocusEvent* event)
{
    QRadioButton::focusInEvent(event);
    // The base class makes the focused choice the tab stop; here only the
    // selected one may be.
    SyncTabStops();
}

void TRadioButton::keyPressEvent(QKeyEvent* event)
{
    if (HandleArrowKey(this, event))
        return;
    QRadioButton::keyPressEvent(event);
}

void TRadioButton::SyncTabStops()
{
    for (auto* choice : parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly))
        choice->setFocusPolicy(choice->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the kit adds for screen readers: a silent control that speaks a
// message, and the edit boxes' text as one run so that a number is read whole.

#include "runtime/SysUtils.h"

#include <QWidget>

// A notification a screen reader speaks whatever has the focus. It has no
// size, draws nothing and never takes the focus.
class TAnnouncer : public QWidget {
public:
    // A child of window, outside its client area.
    TAnnouncer(QWidget* window, const char* name);

    // Speaks text once the outermost event handler ends; of several texts
    // said in one handler only the last is spoken. Blank runs are spoken as
    // one blank, and an empty text says nothing. While the window is not
    // active the text waits for its activation and the focus that comes with
    // it, so that the screen reader presents the window first.
    void Say(const String& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PresentWhenActive();
    void Present();

    QString pending_; // said, not yet spoken
};

// Registers the kit's accessibility interfaces with Qt; called once by the
// application object.
void InstallAccessibility();

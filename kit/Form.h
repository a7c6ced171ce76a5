// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A form: a top-level window whose controls sit at fixed places in a client
// area that scrolls when the window is smaller than the controls' extent.

#include "Control.h"
#include "runtime/SysUtils.h"

#include <QKeySequence>
#include <QWidget>
#include <vector>

class QKeyEvent;
class QScrollArea;

class TForm : public QWidget, public TObject {
public:
    TForm();

    TNotifyEvent OnCreate;

    void SetCaption(const String& caption);
    // Outer bounds, the frame included where the program can know it: a
    // window manager's on X, the title bar Qt draws on Wayland. On Wayland
    // the left and top are the compositor's to choose.
    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFont& font);
    void SetColor(TColor color);

    // Where the controls live.
    QWidget* ClientArea() const { return client_; }

    // Tab order: controls in the order registered here. Tab stops are those
    // whose focus policy takes Tab; the arrow keys also visit the others.
    void AddToTabOrder(QWidget* control);
    // Moves the focus to the previous or next control in tab order that can
    // take it, tab stop or not, wrapping round.
    void SelectNext(QWidget* from, bool forward);

    // A key that runs handler from anywhere in the window, under the guard.
    void AddShortcut(const QKeySequence& key, TNotifyEvent handler);

    // Raises OnCreate under the application's guard.
    void DoCreate();
    // Shows the window at its designed place with the focus on the first
    // tab stop.
    void Show();
    void Close() { close(); }

protected:
    bool event(QEvent* event) override;

private:
    using QWidget::close;
    using QWidget::setFont;
    using QWidget::show;

    void FitOuterBounds();
    // Sizes the client so that with a frame of this extent the window keeps
    // its designed outer size.
    void KeepOuterSize(const QSize& frame);

    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    std::vector<QWidget*> tabOrder_;
    QRect designedBounds_;
    bool outerFitted_ = false;
};

// Arrow keys on buttons and choices walk the form's tab order over every
// control that can take the focus. True when the key was one of them.
bool HandleArrowKey(QWidget* widget, QKeyEvent* event);

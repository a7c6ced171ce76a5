// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one guard around every event handler: it turns whatever a handler
// throws into the modal error box, and holds back what a handler writes to
// its widgets until the outermost handler ends. Every control reaches its
// handlers through it; it knows no control, no form and no application.

#include "runtime/SysUtils.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

class TGuard {
public:
    // Guards every event from now on; title is the error box's.
    explicit TGuard(String title);
    ~TGuard();
    TGuard(const TGuard&) = delete;
    TGuard& operator=(const TGuard&) = delete;

    const String& Title() const { return title_; }

    // Runs an event handler. A failure stops it where it failed and shows the
    // error box at once. False when it failed.
    bool Guard(const std::function<void()>& handler);

    // For a handler that runs inside a focus change (OnExit). A failure is
    // reported once the change is over: the mouse press that moved the focus
    // takes no effect, the focus goes back to returnTo, then the box shows.
    bool GuardFocusChange(const std::function<void()>& handler, QWidget* returnTo);

    // True while the focus is being given back after a failed OnExit; such a
    // move is not a user leaving a control.
    bool ReturningFocus() const { return returningFocus_; }

    // True from a failed OnExit until its error box is shown: the input that
    // moved the focus must take no further effect.
    bool FocusChangeFailed() const { return focusChangeFailed_; }

    // The modal error box: the message with a full stop where the rule adds
    // one, the title, the error icon and one OK button.
    void ShowException(const String& message);

    // Runs work when the outermost event handler ends (at once outside any
    // handler), so that a control written several times in one event updates
    // its widget once. Work for an owner that is gone by then is dropped.
    // This is one of two deferrals, for two different moments: work put off
    // to the end of a handler still runs inside the same event, before any
    // error box; the report of a failed OnExit (GuardFocusChange) must wait
    // until Qt has finished the focus change, after the event has returned,
    // so it goes through the event loop instead.
    void AtHandlerEnd(QObject* owner, std::function<void()> work);

    // Tests see every error box here while it is up; the box is closed after
    // the hook returns if the hook left it open.
    std::function<void(QMessageBox& box)> MessageBoxHook;

private:
    class PressFilter;

    std::optional<String> Failure(const std::function<void()>& handler);
    void RunHandlerEndWork();

    String title_;
    std::unique_ptr<PressFilter> pressFilter_;
    bool focusChangeFailed_ = false;
    bool returningFocus_ = false;
    int handlerDepth_ = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> atHandlerEnd_;
};

// The guard of the running application; null while there is none.
extern TGuard* EventGuard;

// A full stop is added when the last character comes after "." in character
// code order (a letter or a digit does; ".", "!", a blank or a quote do not).
String MessageWithFullStop(const String& message);

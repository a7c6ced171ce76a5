// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: initialises the toolkit, sets up the guard around
// every event handler, creates the main form and runs the event loop.

#include "Guard.h"
#include "runtime/SysUtils.h"

#include <memory>

class QApplication;
class TForm;

class TApplication {
    std::unique_ptr<QApplication> ownedApp_;
    std::unique_ptr<TGuard> guard_;

public:
    // Uses the running QApplication, or creates one.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Creates a form; the first one created is the main window. Its OnCreate
    // runs before it is first shown.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        auto* form = new TFormClass();
        reference = form;
        AdoptForm(form);
        form->DoCreate();
    }

    // Shows the main window and runs the event loop until it closes.
    int Run();

    TForm* MainForm() const { return mainForm_; }

    // The application-wide handler (see TGuard): the error box's title, by
    // default the executable's name (see TitleFromExeName), a handler run
    // under it, and the hook through which tests see each box.
    const String& Title() const { return guard_->Title(); }
    bool Guard(const std::function<void()>& handler) { return guard_->Guard(handler); }
    std::function<void(QMessageBox& box)>& MessageBoxHook = guard_->MessageBoxHook;

private:
    void AdoptForm(TForm* form);

    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// The default title: the file name without its folder, cut at its first full
// stop, every character after the first in lower case.
String TitleFromExeName(const String& path);

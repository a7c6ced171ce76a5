// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Accessibility.h"
#include "Form.h"
#include "Target.h"

#include <QApplication>

TApplication* Application = nullptr;

namespace {

std::unique_ptr<QApplication> ToolkitFor(int& argc, char** argv)
{
    if (QApplication::instance())
        return nullptr;
    auto app = std::make_unique<QApplication>(argc, argv);
    Target::Start();
    return app;
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : ownedApp_(ToolkitFor(argc, argv)), guard_(std::make_unique<TGuard>(TitleFromExeName(Target::ProgramFile())))
{
    InstallAccessibility();
    Application = this;
}

TApplication::~TApplication()
{
    // A test's application object may outlive the toolkit.
    if (QCoreApplication::instance())
        delete mainForm_;
    if (Application == this)
        Application = nullptr;
}

void TApplication::AdoptForm(TForm* form)
{
    if (mainForm_)
        return;
    mainForm_ = form;
    // The application carries the main window's icon: its error box and the
    // desktop's task switcher show it.
    QApplication::setWindowIcon(form->windowIcon());
}

int TApplication::Run()
{
    if (!mainForm_)
        return 0;
    mainForm_->Show();
    return Target::Exec();
}

String TitleFromExeName(const String& path)
{
    QString name = QString::fromLocal8Bit(path.c_str());
    const auto slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(slash + 1);
    const auto dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name.toStdString();
}

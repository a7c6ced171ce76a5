// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Accessibility.h"
#include "Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

TApplication* Application = nullptr;

// Swallows the mouse press whose focus change made an OnExit fail, so that the
// press neither clicks nor leaves its button drawn down behind the error box.
class TApplication::PressFilter : public QObject {
public:
    explicit PressFilter(TApplication& app) : app_(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (app_.focusChangeFailed_
            && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    TApplication& app_;
};

TApplication::TApplication(int& argc, char** argv)
{
    if (!QApplication::instance())
        ownedApp_ = std::make_unique<QApplication>(argc, argv);
    title_ = TitleFromExeName(QCoreApplication::applicationFilePath().toStdString());
    pressFilter_ = std::make_unique<PressFilter>(*this);
    qApp->installEventFilter(pressFilter_.get());
    InstallAccessibility();
    Application = this;
}

TApplication::~TApplication()
{
    // A test's application object may outlive the toolkit.
    if (QCoreApplication::instance()) {
        delete mainForm_;
        QCoreApplication::instance()->removeEventFilter(pressFilter_.get());
    }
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
    return QApplication::exec();
}

std::optional<String> TApplication::Failure(const std::function<void()>& handler)
{
    std::optional<String> failure;
    ++handlerDepth_;
    try {
        handler();
    } catch (const Exception& e) {
        failure = e.Message;
    } catch (const std::exception& e) {
        failure = String(e.what());
    } catch (...) {
        failure = String("Unknown failure");
    }
    --handlerDepth_;
    // What the handler wrote is on screen before any error box.
    if (handlerDepth_ == 0)
        RunHandlerEndWork();
    return failure;
}

void TApplication::AtHandlerEnd(QObject* owner, std::function<void()> work)
{
    if (handlerDepth_ == 0) {
        work();
        return;
    }
    atHandlerEnd_.emplace_back(owner, std::move(work));
}

void TApplication::RunHandlerEndWork()
{
    while (!atHandlerEnd_.empty()) {
        auto pending = std::move(atHandlerEnd_);
        atHandlerEnd_.clear();
        for (auto& [owner, work] : pending)
            if (owner)
                work();
    }
}

bool TApplication::Guard(const std::function<void()>& handler)
{
    if (const auto failure = Failure(handler)) {
        ShowException(*failure);
        return false;
    }
    return true;
}

bool TApplication::GuardFocusChange(const std::function<void()>& handler, QWidget* returnTo)
{
    const auto failure = Failure(handler);
    if (!failure)
        return true;
    // A modal box opened inside the focus change would leave the pressed
    // button stuck down, so the report waits until the change is over.
    focusChangeFailed_ = true;
    QTimer::singleShot(0, qApp, [this, target = QPointer<QWidget>(returnTo), message = *failure] {
        focusChangeFailed_ = false;
        if (target) {
            returningFocus_ = true;
            target->setFocus(Qt::OtherFocusReason);
            returningFocus_ = false;
            if (auto* edit = qobject_cast<QLineEdit*>(target.data()))
                edit->selectAll();
        }
        ShowException(message);
    });
    return false;
}

void TApplication::ShowException(const String& message)
{
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(MessageWithFullStop(message)), QMessageBox::Ok,
                    previouslyActive.data());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (MessageBoxHook) {
        QTimer::singleShot(0, &box, [this, &box] {
            const auto hook = MessageBoxHook;
            if (hook)
                hook(box);
            if (box.isVisible())
                box.done(QMessageBox::Ok);
        });
    }
    box.exec();
    // Without a window manager nothing gives the activation back.
    if (previouslyActive)
        previouslyActive->activateWindow();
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

String MessageWithFullStop(const String& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Guard.h"

#include "Target.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

TGuard* EventGuard = nullptr;

// Swallows the mouse press whose focus change made an OnExit fail, so that the
// press neither clicks nor leaves its button drawn down behind the error box.
class TGuard::PressFilter : public QObject {
public:
    explicit PressFilter(TGuard& guard) : guard_(guard) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (guard_.focusChangeFailed_
            && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    TGuard& guard_;
};

TGuard::TGuard(String title) : title_(std::move(title)), pressFilter_(std::make_unique<PressFilter>(*this))
{
    qApp->installEventFilter(pressFilter_.get());
    EventGuard = this;
}

// Qt drops an event filter that is destroyed from the filters of the object
// it watched, the application included, and the application may be gone
// first: the filter needs no removal.
TGuard::~TGuard()
{
    if (EventGuard == this)
        EventGuard = nullptr;
}

std::optional<String> TGuard::Failure(const std::function<void()>& handler)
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

void TGuard::AtHandlerEnd(QObject* owner, std::function<void()> work)
{
    if (handlerDepth_ == 0)
        work();
    else
        atHandlerEnd_.emplace_back(owner, std::move(work));
}

void TGuard::RunHandlerEndWork()
{
    while (!atHandlerEnd_.empty()) {
        auto pending = std::move(atHandlerEnd_); // leaves it empty
        for (auto& [owner, work] : pending)
            if (owner)
                work();
    }
}

bool TGuard::Guard(const std::function<void()>& handler)
{
    if (const auto failure = Failure(handler)) {
        ShowException(*failure);
        return false;
    }
    return true;
}

bool TGuard::GuardFocusChange(const std::function<void()>& handler, QWidget* returnTo)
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

void TGuard::ShowException(const String& message)
{
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(title_),
                                QString::fromStdString(MessageWithFullStop(message)), QMessageBox::Ok,
                                previouslyActive.data());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("ErrorBox"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    if (MessageBoxHook) {
        QTimer::singleShot(0, box, [this, box] {
            const auto hook = MessageBoxHook;
            if (hook)
                hook(*box);
            if (box->isVisible())
                box->done(QMessageBox::Ok);
        });
    }
    // Without a window manager nothing gives the activation back.
    Target::OpenModal(box, [previouslyActive] {
        if (previouslyActive)
            previouslyActive->activateWindow();
    });
}

String MessageWithFullStop(const String& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

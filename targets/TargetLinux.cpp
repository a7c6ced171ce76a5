// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Linux, on X11 or Wayland: the frame is a window manager's on X, Qt's own
// on Wayland. The rest is the desktop's (TargetNative.cpp).
#include "kit/Target.h"

#include "Desktop.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Target {

namespace {

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Qt's Wayland plug-in (Debian 12's qtwayland 6.4) takes the compositor's
// frame callbacks (the "done" that lets a window draw its next frame) on a
// thread of its own and destroys each one there, while hiding a window
// destroys the window's pending one on the main thread with no lock between
// them: a "done" that comes as the box hides destroys the callback twice,
// and libwayland aborts the program (wl_proxy_unref). So the box closes only
// once it has no callback pending: it stops drawing, which is what asks for
// callbacks, and an update request, which the plug-in delivers only once the
// pending one has been received, says when that is. Input waits meanwhile.
class FrameSettler : public QObject {
public:
    explicit FrameSettler(QWidget* box) : box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Seen by the application first: QDialog eats the close event of
        // its own done(), the OK button's included.
        if (event->type() == QEvent::Close && watched == box_ && box_->isVisible() && !settled_)
            Settle();
        else if (event->type() == QEvent::UpdateRequest && settled_ && watched == box_->windowHandle()) {
            settled_->quit();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A compositor answers at its next frame, a sixtieth of a second; one
    // that does not answer at all (the box off every screen) gets the time
    // limit, and the box closes as before.
    static constexpr int TimeLimitMs = 500;

    void Settle()
    {
        QWindow* window = box_->windowHandle();
        if (!window)
            return;
        box_->setUpdatesEnabled(false);
        QEventLoop settled;
        settled_ = &settled;
        QTimer::singleShot(TimeLimitMs, &settled, &QEventLoop::quit);
        window->requestUpdate();
        settled.exec(QEventLoop::ExcludeUserInputEvents);
        settled_ = nullptr;
        // A close the box refuses leaves it drawing again; one it accepts
        // has hidden it before this runs.
        QTimer::singleShot(0, box_, [box = box_] { box->setUpdatesEnabled(true); });
    }

    QWidget* box_;
    QEventLoop* settled_ = nullptr;
};

} // namespace

// On X a window manager frames the window after it maps and tells its size
// later, if at all. On Wayland Qt draws the title bar and borders itself;
// a compositor that draws them (server-side) tells the client nothing, like
// X without a manager.
bool ToolkitDrawsFrame()
{
    return OnWayland();
}

QRect OuterBounds(const QWidget* window)
{
    return window->frameGeometry();
}

std::unique_ptr<QObject> WatchBoxClosing(QDialog* box)
{
    if (!OnWayland())
        return nullptr;
    auto settler = std::make_unique<FrameSettler>(box);
    qApp->installEventFilter(settler.get());
    return settler;
}

} // namespace Target

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Linux, on X11 or Wayland: the frame is a window manager's on X, Qt's own
// on Wayland. The rest is the desktop's (TargetNative.cpp).
#include "kit/Target.h"

#include <QCoreApplication>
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
// them: a "done" that comes as a window hides destroys the callback twice,
// and libwayland aborts the program (wl_proxy_unref). So a window closes only
// once it has no callback pending: it stops drawing, which is what asks for
// callbacks, and an update request, which the plug-in delivers only once the
// pending one has been received, says when that is. Input waits meanwhile.
class FrameSettler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Seen by the application first: QDialog eats the close event of
        // its own done(), the error box's OK included.
        if (event->type() == QEvent::Close && !settling_ && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->isVisible() && window->windowHandle())
                Settle(window);
        } else if (event->type() == QEvent::UpdateRequest && settling_ && watched == settling_->windowHandle()) {
            // The first may come from the answer to an older frame, already
            // on its way when the last one was drawn; one asked for once
            // nothing draws is sure.
            if (++updates_ >= 2)
                settled_->quit();
            else
                settling_->windowHandle()->requestUpdate();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A compositor answers at its next frame, a sixtieth of a second, some
    // tens of milliseconds on a busy machine. One that does not answer at all
    // (the window off every screen) gets the time limit, and the window
    // closes as before. An answer later than the plug-in's own wait (100 ms)
    // brings no update: the window closes at the limit, answered.
    static constexpr int TimeLimitMs = 2000;

    void Settle(QWidget* window)
    {
        window->setUpdatesEnabled(false);
        QEventLoop settled;
        settling_ = window;
        settled_ = &settled;
        updates_ = 0;
        QTimer::singleShot(TimeLimitMs, &settled, &QEventLoop::quit);
        window->windowHandle()->requestUpdate();
        settled.exec(QEventLoop::ExcludeUserInputEvents);
        settling_ = nullptr;
        settled_ = nullptr;
        // A close the window refuses leaves it drawing again; one it accepts
        // has hidden it before this runs.
        QTimer::singleShot(0, window, [window] { window->setUpdatesEnabled(true); });
    }

    QWidget* settling_ = nullptr;
    QEventLoop* settled_ = nullptr;
    int updates_ = 0;
};

} // namespace

void Start()
{
    if (OnWayland())
        qApp->installEventFilter(new FrameSettler(qApp));
}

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

} // namespace Target

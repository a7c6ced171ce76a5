// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "Guard.h"
#include "Target.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

TForm::TForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ClientScroller"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // The area may not become a tab stop or catch the click-to-focus that
    // walks up from a label or a frame (its bars take no focus anyway).
    scroll_->setFocusPolicy(Qt::NoFocus);
    client_ = new QWidget;
    scroll_->setWidget(client_);
    layout->addWidget(scroll_);
}

void TForm::SetCaption(const String& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    designedBounds_ = Target::PlaceWindow(this, QRect(left, top, width, height));
    move(designedBounds_.topLeft());
    resize(designedBounds_.size());
}

void TForm::SetFont(const TFont& font)
{
    ApplyFont(this, font);
}

void TForm::SetColor(TColor color)
{
    ApplyBackground(client_, color);
}

void TForm::AddToTabOrder(QWidget* control)
{
    if (!tabOrder_.empty())
        QWidget::setTabOrder(tabOrder_.back(), control);
    tabOrder_.push_back(control);
}

void TForm::SelectNext(QWidget* from, bool forward)
{
    const auto n = static_cast<std::ptrdiff_t>(tabOrder_.size());
    std::ptrdiff_t at = 0;
    while (at < n && tabOrder_[static_cast<std::size_t>(at)] != from)
        ++at;
    if (at == n)
        return;
    for (std::ptrdiff_t step = 1; step < n; ++step) {
        const std::ptrdiff_t i = ((forward ? at + step : at - step) % n + n) % n;
        QWidget* candidate = tabOrder_[static_cast<std::size_t>(i)];
        if (candidate->isVisibleTo(this) && candidate->isEnabled()) {
            // setFocus ignores the focus policy, so non-tab-stops are reached.
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool HandleArrowKey(QWidget* widget, QKeyEvent* event)
{
    bool forward = false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        forward = false;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        forward = true;
        break;
    default:
        return false;
    }
    // Shift, Ctrl or Alt change nothing: Qt's own handling of a modified
    // arrow would select (and so judge) the next choice.
    if (auto* form = dynamic_cast<TForm*>(widget->window()))
        form->SelectNext(widget, forward);
    return true;
}

void TForm::AddShortcut(const QKeySequence& key, TNotifyEvent handler)
{
    auto* shortcut = new QShortcut(key, this); // anywhere in the window
    QObject::connect(shortcut, &QShortcut::activated, this,
                     [this, handler = std::move(handler)] { EventGuard->Guard([this, &handler] { handler(this); }); });
}

void TForm::DoCreate()
{
    if (OnCreate)
        EventGuard->Guard([this] { OnCreate(this); });
}

void TForm::Show()
{
    // The client area scrolls exactly when the window is smaller than the
    // right and bottom edges of the farthest controls.
    const QRect extent = client_->childrenRect();
    client_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
    for (QWidget* control : tabOrder_) {
        if (control->isVisibleTo(this) && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->selectAll();
            break;
        }
    }
    show();
    Target::WindowShown(this);
    // Who draws the frame decides when the designed outer size can be kept:
    // where the toolkit does, it knows the frame's size at once.
    if (Target::ToolkitDrawsFrame()) {
        // Sized before the first frame reaches the compositor, so the window
        // is never seen at another size. Its place is the compositor's.
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull() && !designedBounds_.isNull())
            KeepOuterSize(QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    }
}

bool TForm::event(QEvent* e)
{
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize)
        FitOuterBounds();
    return result;
}

void TForm::FitOuterBounds()
{
    // Once the window manager's frame is known, shrink the client so that the
    // frame keeps the designed outer size. With no frame nothing changes.
    // Where the toolkit draws the frame, Show has already done it.
    if (outerFitted_ || designedBounds_.isNull() || !isVisible() || Target::ToolkitDrawsFrame())
        return;
    const QRect outer = Target::OuterBounds(this);
    const QRect inner = geometry();
    if (outer.size() == inner.size())
        return;
    outerFitted_ = true;
    KeepOuterSize(outer.size() - inner.size());
    // Qt places its frame geometry, which may start inside the outer bounds
    // (on Windows, by the resize borders it leaves out).
    move(designedBounds_.topLeft() + (frameGeometry().topLeft() - outer.topLeft()));
}

void TForm::KeepOuterSize(const QSize& frame)
{
    resize(designedBounds_.size() - frame);
}

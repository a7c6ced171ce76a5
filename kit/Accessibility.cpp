// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"

#include "Edit.h"
#include "Guard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QTimer>

namespace {

// The announcer as a screen reader sees it: a notification named by its text.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
};

// An edit box as Qt presents a line edit, except for its text attributes:
// Qt 6.4 gives each offset an empty run, from which Orca takes the text to
// end after its first character, and "24" would be read as "2". A box has
// one format, so its whole text is one run.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Edit()->QLineEdit::text();
        return QAccessibleWidget::text(t);
    }

    // Only the value is written: a screen reader cannot rename a box.
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            Edit()->QLineEdit::setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.selectableText = true;
        return state;
    }

    // Text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        return Edit()->QLineEdit::text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(AtCaret(offset), boundaryType, startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit()->QLineEdit::text().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect r = Edit()->CharacterRect(offset);
        return r.isNull() ? r : QRect(Edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const int count = characterCount();
        if (offset < 0 || offset >= count) {
            *startOffset = *endOffset = offset;
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        return {};
    }

    // Editable text.
    void deleteText(int startOffset, int endOffset) override
    {
        Edit()->QLineEdit::setText(Edit()->QLineEdit::text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override
    {
        Edit()->QLineEdit::setText(Edit()->QLineEdit::text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        Edit()->QLineEdit::setText(Edit()->QLineEdit::text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    TEdit* Edit() const { return static_cast<TEdit*>(widget()); }
    // -2 is the caret, as Qt's own line edit takes it.
    int AtCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object)
{
    if (auto* edit = dynamic_cast<TEdit*>(object))
        return new EditAccessible(edit);
    if (auto* announcer = dynamic_cast<TAnnouncer*>(object))
        return new NotificationAccessible(announcer);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    // Qt installs a factory once, however often it is asked.
    QAccessible::installFactory(Factory);
}

TAnnouncer::TAnnouncer(QWidget* window, const char* name) : QWidget(window)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
    window->installEventFilter(this);
}

void TAnnouncer::Say(const String& text)
{
    // The text said last is the one pending when the handler ends; once it
    // is spoken, the rest find nothing to say.
    pending_ = QString::fromStdString(text).simplified();
    EventGuard->AtHandlerEnd(this, [this] { PresentWhenActive(); });
}

void TAnnouncer::PresentWhenActive()
{
    // Not active: it waits, for the activation below.
    if (!pending_.isEmpty() && window()->isActiveWindow())
        Present();
}

bool TAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    // The focus arrives within the activation: speak after it.
    if (event->type() == QEvent::WindowActivate && !pending_.isEmpty())
        QTimer::singleShot(0, this, [this] { PresentWhenActive(); });
    return QWidget::eventFilter(watched, event);
}

void TAnnouncer::Present()
{
    // A screen reader speaks a notification when it becomes showing.
    hide();
    setAccessibleName(pending_);
    pending_.clear();
    show();
}

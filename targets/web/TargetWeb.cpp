// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A web page (Qt for WebAssembly): the page is the window's frame and
// desktop, and lends the program no fonts; the window's mirror
// (WebMirror.h) shows its controls to screen readers.
#include "kit/Target.h"

#include "WebMirror.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtDebug>

#include <emscripten.h>
#include <emscripten/bind.h>
#include <limits>

// The page's side (packaging/web/index.html) is globalThis.contolestoPage;
// a page without it (Qt's own test shell, say) runs the program all the same.
// clang-format off
EM_JS(void, contolesto_view_show, (int width, int height), {
    const view = Module["contolestoView"];
    if (view)
        view.show(width, height);
});
EM_JS(void, contolesto_page_call, (const char* method, const char* text, int width, int height), {
    const page = globalThis.contolestoPage;
    const name = UTF8ToString(method);
    if (page && typeof page[name] === "function")
        page[name](UTF8ToString(text), width, height);
});

// Qt 6.4's wasm plug-in, while it starts, asks the browser for the
// clipboard's permissions (navigator.permissions.query) and never reads the
// answers. An engine that knows no such permission (WebKit, Safari's) rejects
// the question, and the rejection, which nothing handles, is an error in the
// page's console. So while Qt starts, from before main() until Target::Start,
// each of its questions gets a handler for its rejection; the answers
// themselves are unchanged, and after the start the browser's own query is
// back.
EM_JS(void, contolesto_permissions_answered, (int whileQtStarts), {
    const permissions = globalThis.navigator && navigator.permissions;
    if (!permissions || typeof permissions.query !== "function")
        return;
    if (!whileQtStarts) {
        delete permissions.query;
        return;
    }
    const query = permissions.query;
    permissions.query = function(descriptor) {
        const answer = query.call(this, descriptor);
        answer.catch(() => {});
        return answer;
    };
});
// clang-format on

namespace {

const struct PermissionsAnsweredWhileQtStarts {
    PermissionsAnsweredWhileQtStarts() { contolesto_permissions_answered(1); }
} permissionsAnsweredWhileQtStarts;

void CallPage(const char* method, const QString& text = {}, int width = 0, int height = 0)
{
    contolesto_page_call(method, text.toUtf8().constData(), width, height);
}

// Selects the whole text of a text box now, and again once the focus has
// come back to it (if it has not yet), then goes.
class SelectionKeeper : public QObject {
public:
    explicit SelectionKeeper(QLineEdit* edit) : QObject(edit), edit_(edit)
    {
        edit_->selectAll();
        if (edit_->hasFocus())
            deleteLater();
        else
            edit_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == edit_ && event->type() == QEvent::FocusIn) {
            edit_->removeEventFilter(this);
            QTimer::singleShot(0, edit_, [edit = edit_] { edit->selectAll(); });
            deleteLater();
        }
        return false;
    }

private:
    QLineEdit* edit_;
};

// The page's view has a new pixel density (targets/web/WebView.js): each
// window is painted whole at it. Qt 6.4 tells the widgets nothing of a new
// density on the same screen, and its wasm plug-in makes a backing store of
// the new density at the next paint, however small (a text box's blinking
// cursor): the rest of that store would show whatever its fresh memory held.
// Every widget is marked, since a window's own update leaves out the opaque
// widgets that cover it.
void Repaint()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        window->update();
        for (QWidget* widget : window->findChildren<QWidget*>())
            widget->update();
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(contolesto_view)
{
    emscripten::function("contolestoRepaint", &Repaint);
}

namespace Target {

void Start()
{
    contolesto_permissions_answered(0);
    // Liberation Sans for the controls (the fonts' rules name it), DejaVu
    // Sans for the rest (Qt's default family, the error box's on Linux).
    for (const char* file :
         {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf", ":/fonts/DejaVuSans.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qWarning("font %s missing from the program", file);
    }
    WebMirror::Start();
    // No drag starts: Qt's drag of selected text waits in an event loop of
    // its own, which a page runs only with asyncify; without, the tab would
    // hang there.
    QGuiApplication::styleHints()->setStartDragDistance(std::numeric_limits<int>::max());
    // ESCI closes the window; the page says that the program has ended.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [] { CallPage("ended"); });
}

// A page has no executable file: the program is the script the page loads.
// Qt's exec() in a page gives the browser its thread back by a JavaScript
// exception that leaves the C++ stack as it is, Qt's event loop on it. But a
// call that may throw a C++ exception (main's, whose locals have destructors)
// is wrapped so that the stack pointer is put back as any exception passes,
// and the browser's next calls then write over that event loop, which
// quitting reads (a trap at ESCI). So exec() runs in a browser task of its
// own, under no such wrapper, and main leaves with the runtime alive.
int Exec()
{
    emscripten_async_call([](void*) { QApplication::exec(); }, nullptr, 0);
    emscripten_exit_with_live_runtime();
}

String ProgramFile()
{
    return CONTOLESTO_PROGRAM_FILE;
}

// The window fills the page's screen, which takes its designed size.
QRect PlaceWindow(QWidget* window, const QRect& designed)
{
    window->setWindowFlag(Qt::FramelessWindowHint);
    return QRect(QPoint(0, 0), designed.size());
}

bool ToolkitDrawsFrame()
{
    return false;
}

QRect OuterBounds(const QWidget* window)
{
    return window->frameGeometry();
}

// The page shows the window whole: its screen takes the window's outer
// size, scaled to the view.
void WindowShown(QWidget* window)
{
    const QSize size = window->frameGeometry().size();
    contolesto_view_show(size.width(), size.height());
    CallPage("shown", window->windowTitle(), size.width(), size.height());
}

// Qt's exec() needs asyncify in a page, and the program is built without:
// the box shows, modal, and the page's event loop goes on. Qt's wasm
// plug-in activates whatever window is pressed, one that the box blocks
// too, which then takes the keys (and drops them, blocked): the box takes
// the activation back, so that its keys stay its own until it closes. That
// back and forth may cost the text box behind it the selection the program
// gave it (the plug-in's input method clears it as the focus comes back):
// the selection is given back with the focus once the box has closed.
void OpenModal(QDialog* box, std::function<void()> closed)
{
    const QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    const bool allSelected = edit && !edit->text().isEmpty() && edit->selectedText() == edit->text();
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed), edit, allSelected](int) {
        closed();
        if (edit && allSelected)
            new SelectionKeeper(edit);
    });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, box, [box](QWindow* window) {
        if (box->isVisible() && window != box->windowHandle())
            box->activateWindow();
    });
    box->show();
}

} // namespace Target

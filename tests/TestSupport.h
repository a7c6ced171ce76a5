// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the widget tests: a window on the quiz state, and the
// application object with its error boxes recorded.

#include "QuizSupport.h"
#include "kit/Application.h"
#include "runtime/Random.h"
#include "shell/Ucontolesto.h"

#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

class QuizStateProbe {
public:
    explicit QuizStateProbe(TfmContolesto& form) : q(form.Quiz) {}
    int& PrimoOperando() { return q.PrimoOperando; }
    int& SecondoOperando() { return q.SecondoOperando; }
    int& Risultato() { return q.Risultato; }
    int& Posizione() { return q.Posizione; }
    int& Alternativa1() { return q.Alternativa1; }
    int& Alternativa2() { return q.Alternativa2; }
    int& Alternativa3() { return q.Alternativa3; }
    int& Esatte() { return q.Esatte; }
    int& Resto() { return q.Resto; }
    int& Errate() { return q.Errate; }
    double& Rapporto() { return q.Rapporto; }

private:
    TQuiz& q;
};

#ifdef CONTOLESTO_LAYOUT_FILE
// The designed bounds by name, from the layout file that every test reads:
// the window's outer bounds under "fmContolesto", each control's in the
// client area under its own name.
inline QRect Designed(const QString& name)
{
    static const QMap<QString, QRect> layout = [] {
        QMap<QString, QRect> rows;
        QFile file(QStringLiteral(CONTOLESTO_LAYOUT_FILE));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("cannot read %s", CONTOLESTO_LAYOUT_FILE);
        while (!file.atEnd()) {
            const QStringList f = QString::fromUtf8(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.size() == 5 && !f[0].startsWith(QLatin1Char('#')))
                rows.insert(f[0], QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].trimmed().toInt()));
        }
        return rows;
    }();
    if (!layout.contains(name))
        qFatal("%s is not in the layout file", qPrintable(name));
    return layout.value(name);
}
#endif

// The name of the control that has the keyboard focus.
inline QString FocusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("<none>");
}

// A control of the window by its name.
inline QWidget* Named(TfmContolesto* f, const QString& name)
{
    return f->ClientArea()->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    int buttonCount;
    bool okButton;
    bool applicationModal;
    bool mainWindowVisible;
};

// Boxes that keep coming (each one bringing the next) would keep a test
// busy for ever: past a score of unexpected ones in one test, the test
// process stops.
inline void StopWhenBoxesKeepComing(const QMessageBox& box)
{
    static QByteArray test;
    static int count = 0;
    const QByteArray now = QByteArray(QTest::currentTestFunction()) + "(" + QTest::currentDataTag() + ")";
    count = now == test ? count + 1 : 1;
    test = now;
    if (count > 20)
        qFatal("%s: error boxes keep coming, the last: %s", now.constData(), qPrintable(box.text()));
}

// An error box that a test did not ask for fails that test at once and is
// closed: a modal box with nobody to close it would hang the test instead.
inline void UnexpectedBox(QMessageBox& box)
{
    StopWhenBoxesKeepComing(box);
    QTest::qFail(qPrintable(QStringLiteral("unexpected error box: ") + box.text()), __FILE__, __LINE__);
    box.done(QMessageBox::Ok);
}

// The one application object of a test process, made on first use and
// dropped by DropTestApplication() while the toolkit still runs.
inline std::unique_ptr<TApplication>& TestApplicationHolder()
{
    static std::unique_ptr<TApplication> app;
    return app;
}

inline void DropTestApplication()
{
    TestApplicationHolder().reset();
}

inline TApplication& TestApplication()
{
    // The offscreen platform says this for every window it shows, and Qt's
    // windows plug-in under Wine tells of two calls that Wine lacks (for
    // every window, and for every error box's icon): thousands of lines in
    // the random run, which would use up Qt Test's count of messages.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message != QLatin1String("This plugin does not support propagateSizeHints()")
                && !message.startsWith(QLatin1String("EnableNonClientDpiScaling() failed for HWND"))
                && !message.startsWith(QLatin1String("QPixmap::fromWinHICON(), failed to GetIconInfo()")))
                previous(type, context, message);
        });
    static int argc = 1;
    static char name[] = "contolesto";
    static char* argv[] = {name, nullptr};
    auto& app = TestApplicationHolder();
    if (!app) {
        app = std::make_unique<TApplication>(argc, argv);
        app->MessageBoxHook = UnexpectedBox;
    }
    return *app;
}

// Delivers every event posted so far and every one those post in turn, until
// a round delivers no posted call. A report deferred to a zero-time timer (a
// posted call) has then come, or it never will: no waiting on the clock.
inline void DrainPostedEvents()
{
    struct CallCounter : QObject {
        int calls = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            calls += e->type() == QEvent::MetaCall;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    for (int round = 0; round < 1000; ++round) {
        counter.calls = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter.calls == 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
}

class BoxRecorder {
public:
    // A test that means to see many boxes says how many at most.
    explicit BoxRecorder(int atMost = 20)
    {
        TestApplication().MessageBoxHook = [this, atMost](QMessageBox& box) {
            if (static_cast<int>(boxes.size()) >= atMost)
                qFatal("error boxes keep coming, the last: %s", qPrintable(box.text()));
            const bool mainShown = Application->MainForm() && Application->MainForm()->isVisible();
            boxes.push_back({box.windowTitle(), box.text(), box.icon(), static_cast<int>(box.buttons().size()),
                             box.button(QMessageBox::Ok) != nullptr, box.windowModality() == Qt::ApplicationModal,
                             mainShown});
            if (auto* ok = box.button(QMessageBox::Ok))
                ok->click();
        };
    }
    ~BoxRecorder() { TestApplication().MessageBoxHook = UnexpectedBox; }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ShownBox> boxes;

    // For a check that no box came: what came instead.
    const char* Seen() const
    {
        seen_ = "no error box expected, shown:";
        for (const ShownBox& box : boxes)
            seen_ += " \"" + box.text.toUtf8() + '"';
        return seen_.constData();
    }

private:
    mutable QByteArray seen_;
};

// A fresh form whose set-up draws from the script (or from a fixed seed when
// the script is empty), created as the application creates its main form.
struct ScriptedForm {
    explicit ScriptedForm(std::vector<int> draws)
    {
        previous = SetRandomSource(std::make_unique<ScriptedRandom>(std::move(draws)));
        form = std::make_unique<TfmContolesto>();
        form->DoCreate();
    }
    ~ScriptedForm()
    {
        // A report still waiting for the event loop (an OnExit that failed
        // late in the test) is shown now, within this test, not in the next.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        form.reset();
        SetRandomSource(std::move(previous));
    }
    ScriptedForm(const ScriptedForm&) = delete;
    ScriptedForm& operator=(const ScriptedForm&) = delete;

    // Shows the window as the program does and waits until it is active;
    // gives up at once when the test has already failed.
    bool ShowActive()
    {
        form->Show();
        (void)QTest::qWaitFor([this] {
            return QTest::currentTestFailed() || (form->isActiveWindow() && form->windowHandle()->isExposed());
        });
        return !QTest::currentTestFailed() && form->isActiveWindow();
    }

    void Script(std::vector<int> draws) { SetRandomSource(std::make_unique<ScriptedRandom>(std::move(draws))); }
    QuizStateProbe State() { return QuizStateProbe(*form); }
    TfmContolesto* operator->() { return form.get(); }

    std::unique_ptr<RandomSource> previous;
    std::unique_ptr<TfmContolesto> form;
};

inline QStringList Captions(TfmContolesto* f)
{
    QStringList captions;
    for (TRadioButton* choice : f->Scelte)
        captions << QString::fromStdString(choice->Caption());
    return captions;
}

// Everything that must hold after any set-up: the quiz's own invariants,
// and the board showing exactly that problem.
inline void CheckInvariants(TfmContolesto* f)
{
    CheckQuizInvariants(f->Quiz);
    const TQuiz& q = f->Quiz;
    QCOMPARE(f->EdOperatore->Text(), String(q.TestoOperatore()));
    QCOMPARE(f->EdprimoOperando->Text(), IntToStr(q.PrimoOperando));
    QCOMPARE(f->EdSecondoOperando->Text(), IntToStr(q.SecondoOperando));
    QStringList dealt;
    for (const String& caption : q.Didascalie())
        dealt << QString::fromStdString(caption);
    QCOMPARE(Captions(f), dealt);
    for (TRadioButton* c : f->Scelte)
        QVERIFY2(!c->Checked(), qPrintable(c->objectName() + " not marked on a new problem"));
}

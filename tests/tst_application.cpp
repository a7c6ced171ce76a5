// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object's life: the first form it creates is the main
// window, Run shows it and ends when it closes, and the main window, the
// guard and the application go with it.

#include "TestSupport.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

int argc = 1;
char name[] = "tst_application";
char* argv[] = {name, nullptr};

// An application object over the test's toolkit, whose error boxes fail the
// test instead of waiting for a press.
struct App {
    App() { app.MessageBoxHook = UnexpectedBox; }
    TApplication app{argc, argv};
};

} // namespace

class TestApplicationObject : public QObject {
    Q_OBJECT
private slots:
    void theFirstFormIsTheMainWindow();
    void runShowsTheMainWindowUntilItCloses();
    void runWithoutAFormEndsAtOnce();
    void theMainWindowAndTheGuardGoWithTheApplication();
};

void TestApplicationObject::theFirstFormIsTheMainWindow()
{
    App a;
    TForm* first = nullptr;
    TForm* second = nullptr;
    a.app.CreateForm(first);
    a.app.CreateForm(second);
    QCOMPARE(a.app.MainForm(), first);
    delete second; // not the application's to delete
}

void TestApplicationObject::runShowsTheMainWindowUntilItCloses()
{
    App a;
    TForm* form = nullptr;
    a.app.CreateForm(form);
    bool shownWhileRunning = false;
    QTimer::singleShot(0, form, [&] {
        shownWhileRunning = form->isVisible();
        form->Close();
    });
    QCOMPARE(a.app.Run(), 0);
    QVERIFY(shownWhileRunning);
}

void TestApplicationObject::runWithoutAFormEndsAtOnce()
{
    App a;
    QCOMPARE(a.app.Run(), 0);
}

void TestApplicationObject::theMainWindowAndTheGuardGoWithTheApplication()
{
    QPointer<TForm> main;
    {
        App a;
        QCOMPARE(Application, &a.app);
        QVERIFY(EventGuard);
        TForm* form = nullptr;
        a.app.CreateForm(form);
        main = form;
    }
    QVERIFY(main.isNull());
    QCOMPARE(Application, nullptr);
    QCOMPARE(EventGuard, nullptr);
}

QTEST_MAIN(TestApplicationObject)
#include "tst_application.moc"

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help panel and who hides it, "ESCI", and the operand boxes taking back
// what the user typed, with exactly one error box for a bad text.

#include "TestSupport.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>

namespace {

// 12 + 30 = 42 on choice 3; any "CONTINUA" poses 47 / 5.
std::vector<int> Draws()
{
    return {12, 30, 0, 2, 4, 0, 19, 47, 5, 3, 1, 4, 9, 14, 47, 5, 3, 1, 4, 9, 14};
}

// Records why a widget was told it lost the focus.
class FocusOutReasons : public QObject {
public:
    explicit FocusOutReasons(QWidget* w) { w->installEventFilter(this); }
    QList<Qt::FocusReason> reasons;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            reasons << static_cast<QFocusEvent*>(e)->reason();
        return QObject::eventFilter(o, e);
    }
};

enum class Action { Press, Tab, Backtab, TypeInHelp, AltDigit };

// Where the focus goes when it leaves the window rather than a control.
enum class Away { OtherWindow, ContextMenu };

// Moves the focus on from where it is, as the user would.
void Leave(TfmContolesto* f, Action action, const QString& target)
{
    switch (action) {
    case Action::Press:
        QTest::mouseClick(Named(f, target), Qt::LeftButton, {}, QPoint(4, 4));
        break;
    case Action::Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case Action::Backtab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Action::TypeInHelp:
        QTest::mouseClick(f->MemoHelp->viewport(), Qt::LeftButton);
        QTest::keyClicks(f->MemoHelp, "xyz");
        break;
    case Action::AltDigit: // the digit of the target choice
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_0 + target.right(1).toInt()),
                        Qt::AltModifier);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Away)

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void helpShowsOverTheVerdict();
    void whoHidesTheHelp_data();
    void whoHidesTheHelp();
    void helpEditsStay();
    void endingTheProgram_data();
    void endingTheProgram();
    void operandsAreTakenBack();
    void badOperand_data();
    void badOperand();
    void focusAwayFromTheWindowIsNoExit_data();
    void focusAwayFromTheWindowIsNoExit();
    void closingWithABadOperandAsksNothing();
};

void TestCommands::helpShowsOverTheVerdict()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTest::mouseClick(f->RadioButton1, Qt::LeftButton);
    QVERIFY2(!f->MemoHelp->isVisible(), "no help before AIUTO");
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    QVERIFY2(f->MemoHelp->isVisible(), "the help shown by AIUTO");
    QCOMPARE(f->MemoHelp->geometry(), f->MeRisultato->geometry());
    QCOMPARE(QApplication::focusWidget(), f->BitBtn1);
    QCOMPARE(f->MemoHelp->Text().substr(0, 41), String("Clicca sulla risposta che ritieni esatta."));
    QCOMPARE(f->MemoHelp->document()->blockCount(), 8);
    // The help lies above the verdict: the point in the middle shows it.
    const QPoint middle = f->MeRisultato->geometry().center();
    QCOMPARE(f->ClientArea()->childAt(middle)->parentWidget(), f->MemoHelp);
    // Pressing AIUTO again changes nothing.
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    QVERIFY2(f->MemoHelp->isVisible(), "the help still shown after AIUTO again");
    // A new choice hides it and shows its verdict.
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    QVERIFY2(!f->MemoHelp->isVisible(), "the help hidden by a new choice");
    QCOMPARE(f->MeRisultato->Text(), String("ESATTO!"));
    QCOMPARE(f->ClientArea()->childAt(middle)->parentWidget(), f->MeRisultato);
}

void TestCommands::whoHidesTheHelp_data()
{
    QTest::addColumn<QString>("focusBefore");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("visibleAfter");

    QTest::newRow("AIUTO") << "EdOperatore" << Action::Press << "BitBtn1" << true;
    QTest::newRow("CONTINUA from the operator box") << "EdOperatore" << Action::Press << "BtRestart" << true;
    QTest::newRow("CONTINUA from the first operand") << "EdprimoOperando" << Action::Press << "BtRestart" << false;
    QTest::newRow("CONTINUA from the second operand") << "EdSecondoOperando" << Action::Press << "BtRestart" << true;
    QTest::newRow("PUNTEGGIO from the operator box") << "EdOperatore" << Action::Press << "Button2" << true;
    QTest::newRow("PUNTEGGIO from the first operand") << "EdprimoOperando" << Action::Press << "Button2" << false;
    QTest::newRow("a new choice") << "EdOperatore" << Action::Press << "RadioButton2" << false;
    QTest::newRow("the selected choice again") << "EdOperatore" << Action::Press << "RadioButton1" << true;
    QTest::newRow("the frame") << "EdOperatore" << Action::Press << "RadioGroup1" << true;
    QTest::newRow("a label") << "EdOperatore" << Action::Press << "Label2" << true;
    QTest::newRow("into the score box") << "EdOperatore" << Action::Press << "EdPunteggio" << true;
    QTest::newRow("Tab out of the first operand") << "EdprimoOperando" << Action::Tab << "" << false;
    QTest::newRow("Shift+Tab out of the first operand") << "EdprimoOperando" << Action::Backtab << "" << false;
    QTest::newRow("Tab out of the second operand") << "EdSecondoOperando" << Action::Tab << "" << true;
    QTest::newRow("Tab out of the operator") << "EdOperatore" << Action::Tab << "" << true;
    QTest::newRow("typing into the help") << "EdOperatore" << Action::TypeInHelp << "" << true;
}

void TestCommands::whoHidesTheHelp()
{
    QFETCH(QString, focusBefore);
    QFETCH(Action, action);
    QFETCH(QString, target);
    QFETCH(bool, visibleAfter);

    BoxRecorder boxes;
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    f->RadioButton1->SetChecked(true);
    Named(f.form.get(), focusBefore)->setFocus(Qt::OtherFocusReason);
    f->MemoHelp->SetVisible(true);

    Leave(f.form.get(), action, target);
    QCOMPARE(f->MemoHelp->Visible(), visibleAfter);
    QVERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->isVisible(),
             qPrintable("the focus on a control that shows, not on " + FocusName()));
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
}

void TestCommands::helpEditsStay()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    QTest::mouseClick(f->MemoHelp->viewport(), Qt::LeftButton);
    f->MemoHelp->moveCursor(QTextCursor::Start);
    QTest::keyClicks(f->MemoHelp, "NOTA ");
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton); // hides it
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    QCOMPARE(f->MemoHelp->Text().substr(0, 12), String("NOTA Clicca "));
}

void TestCommands::endingTheProgram_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("ESCI") << false;
    QTest::newRow("the close box") << true;
}

void TestCommands::endingTheProgram()
{
    QFETCH(bool, closeBox);
    BoxRecorder boxes;
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    // The press, or the close event the platform sends for the close box,
    // comes inside the running event loop, which it must end.
    QTimer::singleShot(0, f.form.get(), [&] {
        if (closeBox) {
            QCloseEvent close;
            QCoreApplication::sendEvent(f->windowHandle(), &close);
        } else {
            QTest::mouseClick(f->Button1, Qt::LeftButton);
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); }); // it did not end
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY2(!f->isVisible(), "the window closed");
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
}

void TestCommands::operandsAreTakenBack()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    f->EdprimoOperando->selectAll();
    QTest::keyClicks(f->EdprimoOperando, "$1F");
    QTest::keyClick(f->EdprimoOperando, Qt::Key_Tab);
    QCOMPARE(f.State().PrimoOperando(), 31);
    f->EdSecondoOperando->setFocus(Qt::OtherFocusReason);
    f->EdSecondoOperando->selectAll();
    QTest::keyClicks(f->EdSecondoOperando, "-8");
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    QCOMPARE(f.State().SecondoOperando(), -8);
    // The board stays as the set-up made it.
    QCOMPARE(f.State().Risultato(), 42);
    QCOMPARE(f->RadioButton3->Caption(), String("42"));
}

void TestCommands::badOperand_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Action>("leave");
    QTest::addColumn<QString>("target");

    // clang-format off
    QTest::newRow("letters, Tab") << "EdprimoOperando" << "abc" << Action::Tab << "";
    QTest::newRow("letters, Shift+Tab") << "EdprimoOperando" << "abc" << Action::Backtab << "";
    QTest::newRow("letters, press CONTINUA") << "EdprimoOperando" << "abc" << Action::Press << "BtRestart";
    QTest::newRow("letters, press ESCI") << "EdprimoOperando" << "abc" << Action::Press << "Button1";
    QTest::newRow("letters, press a choice") << "EdprimoOperando" << "12a" << Action::Press << "RadioButton2";
    QTest::newRow("letters, Alt+2") << "EdprimoOperando" << "abc" << Action::AltDigit << "RadioButton2";
    QTest::newRow("empty, Alt+2") << "EdSecondoOperando" << "" << Action::AltDigit << "RadioButton2";
    QTest::newRow("letters, into the other operand") << "EdprimoOperando" << "x" << Action::Press << "EdSecondoOperando";
    QTest::newRow("empty, Tab") << "EdSecondoOperando" << "" << Action::Tab << "";
    QTest::newRow("empty, press PUNTEGGIO") << "EdSecondoOperando" << "" << Action::Press << "Button2";
    QTest::newRow("trailing blank, press AIUTO") << "EdSecondoOperando" << "5 " << Action::Press << "BitBtn1";
    QTest::newRow("markup, into the first operand") << "EdSecondoOperando" << "<b>" << Action::Press << "EdprimoOperando";
    // clang-format on
}

void TestCommands::badOperand()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(Action, leave);
    QFETCH(QString, target);

    BoxRecorder boxes;
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    auto* edit = static_cast<TEdit*>(Named(f.form.get(), box));
    // The other operand box holds a bad text too: giving the focus back must
    // not count as leaving it.
    auto* other = edit == f->EdprimoOperando ? f->EdSecondoOperando : f->EdprimoOperando;
    edit->setFocus(Qt::OtherFocusReason);
    other->SetText("bad too");
    f->MemoHelp->SetVisible(true);
    const int before = box == "EdprimoOperando" ? f.State().PrimoOperando() : f.State().SecondoOperando();
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, typed);

    Leave(f.form.get(), leave, target);
    QTRY_VERIFY(!boxes.boxes.empty()); // a second box fails below, not after a wait
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    DrainPostedEvents(); // and no second one
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes[0].text, "'" + typed + "' is not a valid integer value.");
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("tst_commands")); // the program's file name
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);

    // The operand keeps its value, the box the user's text; the first box's
    // handler did not reach its hiding of the help.
    QCOMPARE(box == "EdprimoOperando" ? f.State().PrimoOperando() : f.State().SecondoOperando(), before);
    QCOMPARE(QString::fromStdString(edit->Text()), typed);
    QVERIFY2(f->MemoHelp->Visible(), "the help still shown");
    // The press that moved the focus took no effect, and the focus is back in
    // the box with its text selected, ready to be put right.
    QVERIFY2(f->isVisible(), "the window still open");
    QCOMPARE(f->EdOperatore->Text(), String("+"));
    QCOMPARE(f->RadioButton3->Caption(), String("42"));
    QVERIFY2(!f->RadioButton2->Checked(), "choice 2 not marked");
    QCOMPARE(f->EdPunteggio->Text(), String());
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), typed);
    QVERIFY2(!f->BtRestart->isDown() && !f->Button1->isDown() && !f->Button2->isDown(), "no button left pressed");

    // Put right, the same move now works.
    edit->SetText("6");
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(box == "EdprimoOperando" ? f.State().PrimoOperando() : f.State().SecondoOperando(), 6);
}

void TestCommands::focusAwayFromTheWindowIsNoExit_data()
{
    QTest::addColumn<Away>("away");
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::newRow("another window activated") << Away::OtherWindow << Qt::ActiveWindowFocusReason;
    QTest::newRow("the box's context menu") << Away::ContextMenu << Qt::PopupFocusReason;
}

// The box is told it lost the focus, and gets it back, but no control of the
// window took it: its text is not taken back, so a bad one shows no box.
void TestCommands::focusAwayFromTheWindowIsNoExit()
{
    QFETCH(Away, away);
    QFETCH(Qt::FocusReason, reason);

    BoxRecorder boxes;
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    f->EdprimoOperando->SetText("abc");
    f->MemoHelp->SetVisible(true);
    FocusOutReasons focusOuts(f->EdprimoOperando);
    QWidget elsewhere;
    switch (away) {
    case Away::OtherWindow:
        elsewhere.resize(100, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(&elsewhere), "the other window active");
        f->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(f.form.get()), "the window active again");
        break;
    case Away::ContextMenu: {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    f->EdprimoOperando->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(f->EdprimoOperando, &menuEvent);
        QTRY_VERIFY2(QApplication::activePopupWidget(), "the context menu open");
        QApplication::activePopupWidget()->close();
        break;
    }
    }
    QTRY_COMPARE(QApplication::focusWidget(), f->EdprimoOperando);
    QCOMPARE(focusOuts.reasons, QList<Qt::FocusReason>{reason});
    DrainPostedEvents();
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
    QVERIFY2(f->MemoHelp->Visible(), "the help still shown: no exit handler ran");
    QCOMPARE(f.State().PrimoOperando(), 12);
}

void TestCommands::closingWithABadOperandAsksNothing()
{
    BoxRecorder boxes;
    {
        ScriptedForm f(Draws());
        QVERIFY2(f.ShowActive(), "the window shown and active");
        f->EdprimoOperando->SetText("abc");
        QCOMPARE(QApplication::focusWidget(), f->EdprimoOperando);
        QCloseEvent closeBox;
        QCoreApplication::sendEvent(f->windowHandle(), &closeBox);
        QVERIFY2(!f->isVisible(), "the window closed");
    }
    // Closing and then destroying the window is no leaving of the box.
    DrainPostedEvents();
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Focus and keyboard: tab stops and their order, the arrow keys over every
// control that can take the focus, Enter and Escape, presses that take the
// focus before their click.

#include "TestSupport.h"

#include <QTest>

namespace {

// 12 + 30 = 42 on choice 3; then 47 / 5 for any "CONTINUA".
std::vector<int> Draws()
{
    return {12, 30, 0, 2, 4, 0, 19, 47, 5, 3, 1, 4, 9, 14, 47, 5, 3, 1, 4, 9, 14};
}

} // namespace

class TestFocus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void tabWalk_data();
    void tabWalk();
    void arrows_data();
    void arrows();
    void modifiedArrowsOnAChoice_data();
    void modifiedArrowsOnAChoice();
    void arrowOntoAChoiceDoesNotSelectIt();
    void arrowsInBoxesStayThere();
    void pressTakesTheFocusBeforeTheClick();
    void enterAndEscape();
    void continueEndsTheChoicesTabStop();
    void aBoxLeftShowsNoSelection();
    void spacePressesAFocusedButton_data();
    void spacePressesAFocusedButton();
};

void TestFocus::tabWalk_data()
{
    QTest::addColumn<int>("selected"); // 0: none
    QTest::addColumn<bool>("help");
    QTest::addColumn<QStringList>("stops"); // from EdOperatore round to EdprimoOperando

    const QStringList before{"EdOperatore", "EdSecondoOperando"};
    const QStringList after{"MeRisultato", "BtRestart", "Button2", "EdPunteggio", "Button1", "BitBtn1"};
    QTest::newRow("no choice") << 0 << false << before + after + QStringList{"EdprimoOperando"};
    QTest::newRow("choice 1") << 1 << false
                              << before + QStringList{"RadioButton1"} + after + QStringList{"EdprimoOperando"};
    QTest::newRow("choice 4") << 4 << false
                              << before + QStringList{"RadioButton4"} + after + QStringList{"EdprimoOperando"};
    QTest::newRow("help shown") << 0 << true << before + after + QStringList{"MemoHelp", "EdprimoOperando"};
    QTest::newRow("choice 2, help shown")
        << 2 << true << before + QStringList{"RadioButton2"} + after + QStringList{"MemoHelp", "EdprimoOperando"};
}

void TestFocus::tabWalk()
{
    QFETCH(int, selected);
    QFETCH(bool, help);
    QFETCH(QStringList, stops);

    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    auto prepare = [&] {
        if (selected)
            f->Scelte[selected - 1]->SetChecked(true);
        f->MemoHelp->SetVisible(help);
    };
    // Forward from the operator box round to the first operand box. (Moving
    // the focus out of the first operand box hides the help: prepare after.)
    f->EdOperatore->setFocus(Qt::OtherFocusReason);
    prepare();
    QStringList seen;
    for (int i = 0; i < stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << FocusName();
    }
    QCOMPARE(seen.mid(0, stops.size() - 1), stops.mid(1));
    QCOMPARE(seen.last(), stops.first()); // wrapped round, via the first operand box

    // Backward from the last stop before the first operand box (leaving that
    // box would hide the help) down to the first operand box.
    const qsizetype last = stops.size() - 2;
    Named(f.form.get(), stops[last])->setFocus(Qt::OtherFocusReason);
    prepare();
    QStringList back;
    QStringList reversed;
    for (qsizetype i = last - 1; i >= 0; --i)
        reversed << stops[i];
    reversed << stops.last();
    for (qsizetype i = 0; i < reversed.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back << FocusName();
    }
    QCOMPARE(back, reversed);
}

void TestFocus::arrows_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("previous"); // Left and Up
    QTest::addColumn<QString>("next");     // Right and Down
    // clang-format off
    QTest::newRow("choice 1") << "RadioButton1" << false << "RadioGroup1" << "RadioButton2";
    QTest::newRow("choice 2") << "RadioButton2" << false << "RadioButton1" << "RadioButton3";
    QTest::newRow("choice 4") << "RadioButton4" << false << "RadioButton3" << "MeRisultato";
    QTest::newRow("CONTINUA") << "BtRestart" << false << "MeRisultato" << "Button2";
    QTest::newRow("PUNTEGGIO") << "Button2" << false << "BtRestart" << "EdPunteggio";
    QTest::newRow("ESCI") << "Button1" << false << "EdPunteggio" << "BitBtn1";
    QTest::newRow("AIUTO wraps") << "BitBtn1" << false << "Button1" << "EdprimoOperando";
    QTest::newRow("AIUTO, help shown") << "BitBtn1" << true << "Button1" << "MemoHelp";
    // clang-format on
}

void TestFocus::arrows()
{
    QFETCH(QString, from);
    QFETCH(bool, help);
    QFETCH(QString, previous);
    QFETCH(QString, next);

    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QWidget* start = Named(f.form.get(), from);
    const std::pair<Qt::Key, QString> moves[] = {
        {Qt::Key_Left, previous}, {Qt::Key_Up, previous}, {Qt::Key_Right, next}, {Qt::Key_Down, next}};
    for (const auto& [key, target] : moves) {
        start->setFocus(Qt::OtherFocusReason);
        f->MemoHelp->SetVisible(help); // after leaving the first operand box, which hides it
        QCOMPARE(FocusName(), from);
        QTest::keyClick(start, key);
        QCOMPARE(FocusName(), target);
    }
    for (TRadioButton* c : f->Scelte)
        QVERIFY2(!c->Checked(), qPrintable(c->objectName() + " not marked"));
}

// Shift, Ctrl or Alt with an arrow on a choice does what the bare arrow
// does: the focus moves in tab order, the frame included; nothing is
// selected, nothing judged.
void TestFocus::modifiedArrowsOnAChoice_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("selected"); // 0: none
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("previous"); // Left and Up
    QTest::addColumn<QString>("next");     // Right and Down
    const std::pair<const char*, Qt::KeyboardModifiers> modifiers[] = {
        {"Shift", Qt::ShiftModifier},
        {"Ctrl", Qt::ControlModifier},
        {"Alt", Qt::AltModifier},
        {"Shift+Ctrl", Qt::ShiftModifier | Qt::ControlModifier},
        {"keypad", Qt::KeypadModifier}};
    for (const auto& [name, mods] : modifiers) {
        const int m = static_cast<int>(mods.toInt());
        QTest::addRow("%s, choice 1, none selected", name) << 1 << 0 << m << "RadioGroup1"
                                                           << "RadioButton2";
        QTest::addRow("%s, selected choice 2", name) << 2 << 2 << m << "RadioButton1"
                                                     << "RadioButton3";
        QTest::addRow("%s, choice 3, choice 2 selected", name) << 3 << 2 << m << "RadioButton2"
                                                               << "RadioButton4";
        QTest::addRow("%s, choice 4, choice 1 selected", name) << 4 << 1 << m << "RadioButton3"
                                                               << "MeRisultato";
    }
}

void TestFocus::modifiedArrowsOnAChoice()
{
    QFETCH(int, from);
    QFETCH(int, selected);
    QFETCH(int, modifiers);
    QFETCH(QString, previous);
    QFETCH(QString, next);

    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    if (selected)
        QTest::mouseClick(f->Scelte[selected - 1], Qt::LeftButton);
    const int esatte = f.State().Esatte(), errate = f.State().Errate();
    const String verdict = f->MeRisultato->Text();
    TRadioButton* start = f->Scelte[from - 1];
    const std::pair<Qt::Key, QString> moves[] = {
        {Qt::Key_Left, previous}, {Qt::Key_Up, previous}, {Qt::Key_Right, next}, {Qt::Key_Down, next}};
    for (const auto& [key, target] : moves) {
        start->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(start, key, Qt::KeyboardModifiers::fromInt(modifiers));
        QCOMPARE(FocusName(), target);
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(f->Scelte[n - 1]->Checked(), n == selected);
        QCOMPARE(f.State().Esatte(), esatte);
        QCOMPARE(f.State().Errate(), errate);
        QCOMPARE(f->MeRisultato->Text(), verdict);
    }
}

void TestFocus::arrowOntoAChoiceDoesNotSelectIt()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton); // right: 42
    QCOMPARE(f.State().Esatte(), 1);
    QTest::keyClick(f->RadioButton3, Qt::Key_Right);
    QCOMPARE(FocusName(), QStringLiteral("RadioButton4"));
    QVERIFY2(f->RadioButton3->Checked(), "choice 3 marked");
    QVERIFY2(!f->RadioButton4->Checked(), "choice 4 not marked");
    QCOMPARE(f.State().Errate(), 0);
    // Having the focus does not make it a tab stop: only the selected one is.
    QCOMPARE(f->RadioButton4->focusPolicy() & Qt::TabFocus, 0);
    QVERIFY2(f->RadioButton3->focusPolicy() & Qt::TabFocus, "the marked choice 3 a tab stop");
    // Space selects the focused choice, which is then judged.
    QTest::keyClick(f->RadioButton4, Qt::Key_Space);
    QVERIFY2(f->RadioButton4->Checked(), "choice 4 marked");
    QCOMPARE(f.State().Errate(), 1);
    // The selected choice is the tab stop now, not the one that had the mark.
    QVERIFY2(f->RadioButton4->focusPolicy() & Qt::TabFocus, "the marked choice 4 a tab stop");
    QCOMPARE(f->RadioButton3->focusPolicy() & Qt::TabFocus, 0);
}

void TestFocus::arrowsInBoxesStayThere()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    for (QWidget* box : {static_cast<QWidget*>(f->EdprimoOperando), static_cast<QWidget*>(f->EdOperatore),
                         static_cast<QWidget*>(f->MeRisultato)}) {
        box->setFocus(Qt::OtherFocusReason);
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(box, key);
        QCOMPARE(QApplication::focusWidget(), box);
    }
}

void TestFocus::pressTakesTheFocusBeforeTheClick()
{
    BoxRecorder boxes;
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QString focusAtClick;
    int operandAtClick = -1;
    f->Button2->OnClick = [&](TObject*) {
        focusAtClick = FocusName();
        operandAtClick = f.State().PrimoOperando();
    };
    f->EdprimoOperando->setFocus(Qt::OtherFocusReason);
    f->EdprimoOperando->selectAll();
    QTest::keyClicks(f->EdprimoOperando, "77");
    QTest::mouseClick(f->Button2, Qt::LeftButton);
    QCOMPARE(focusAtClick, QStringLiteral("Button2"));
    QCOMPARE(operandAtClick, 77); // the exit handler ran first
    // A choice takes the focus too, and the press selects it.
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
    QCOMPARE(FocusName(), QStringLiteral("RadioButton2"));
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
}

void TestFocus::enterAndEscape()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    // Enter in a box presses nothing; Escape presses nothing anywhere.
    f->EdSecondoOperando->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->EdSecondoOperando, Qt::Key_Return);
    QTest::keyClick(f->EdSecondoOperando, Qt::Key_Escape);
    f->BtRestart->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->BtRestart, Qt::Key_Escape);
    QCOMPARE(f->EdOperatore->Text(), String("+"));
    // Enter presses the button that has the focus.
    QTest::keyClick(f->BtRestart, Qt::Key_Return);
    QCOMPARE(f->EdOperatore->Text(), String("/"));
    f->Button2->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->Button2, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f->EdPunteggio->Text(), String("PUNTEGGIO=0%"));
    // The memo boxes take Enter for their text.
    f->MeRisultato->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(f->MeRisultato, "a");
    QTest::keyClick(f->MeRisultato, Qt::Key_Return);
    QTest::keyClicks(f->MeRisultato, "b");
    QCOMPARE(f->MeRisultato->Text(), String("a\nb"));
    QCOMPARE(FocusName(), QStringLiteral("MeRisultato"));
}

void TestFocus::continueEndsTheChoicesTabStop()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
    QVERIFY2(f->RadioButton2->focusPolicy() & Qt::TabFocus, "choice 2 a tab stop");
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QVERIFY2(!f->RadioButton2->Checked(), "choice 2 not marked");
    // Round the whole tab chain: no choice is a stop until one is selected.
    f->EdprimoOperando->setFocus(Qt::OtherFocusReason);
    QStringList stops;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << FocusName();
    }
    QCOMPARE(stops,
             (QStringList{"EdOperatore", "EdSecondoOperando", "MeRisultato", "BtRestart", "Button2", "EdPunteggio",
                          "Button1", "BitBtn1", "EdprimoOperando", "EdOperatore", "EdSecondoOperando", "MeRisultato"}));
}

void TestFocus::aBoxLeftShowsNoSelection()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QVERIFY2(f->EdprimoOperando->hasSelectedText(), "the first operand's text selected, as at start");
    QTest::keyClick(f->EdprimoOperando, Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("EdOperatore"));
    QVERIFY2(!f->EdprimoOperando->hasSelectedText(), "the first operand's text no longer selected");
}

// What the four commands change, as one text: the operator, the score, the
// window, the help.
QString Seen(TfmContolesto* f)
{
    return QStringList{QString::fromStdString(f->EdOperatore->Text()), QString::fromStdString(f->EdPunteggio->Text()),
                       f->isVisible() ? "shown" : "closed", f->MemoHelp->Visible() ? "help" : "no help"}
        .join('|');
}

void TestFocus::spacePressesAFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("seen"); // after the key; before it: "+||shown|no help"
    for (const auto& [name, key] : {std::pair{"Space", Qt::Key_Space}, std::pair{"Enter", Qt::Key_Return}}) {
        QTest::addRow("CONTINUA, %s", name) << "BtRestart" << int(key) << "/||shown|no help";
        QTest::addRow("PUNTEGGIO, %s", name) << "Button2" << int(key) << "+|PUNTEGGIO=0%|shown|no help";
        QTest::addRow("ESCI, %s", name) << "Button1" << int(key) << "+||closed|no help";
        QTest::addRow("AIUTO, %s", name) << "BitBtn1" << int(key) << "+||shown|help";
    }
}

void TestFocus::spacePressesAFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, seen);
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QWidget* b = Named(f.form.get(), button);
    QVERIFY2(b, qPrintable(button + " on the window"));
    b->setFocus(Qt::OtherFocusReason);
    QCOMPARE(Seen(f.form.get()), QStringLiteral("+||shown|no help"));
    QTest::keyClick(b, static_cast<Qt::Key>(key));
    QCOMPARE(Seen(f.form.get()), seen);
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"

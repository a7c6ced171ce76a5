// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads: every control's Italian name and
// description through Qt's accessibility interfaces, and the keys that let a
// keyboard user answer.

#include "TestSupport.h"

#include <QAccessible>
#include <QTest>

namespace {

// 12 + 30 = 42 on choice 3 (47 43 42 62); then 47 / 5.
std::vector<int> Draws()
{
    return {12, 30, 0, 2, 4, 0, 19, 47, 5, 3, 1, 4, 9, 14};
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void names_data();
    void names();
    void choicesAreNamedByTheirNumber();
    void altDigitSelectsAChoice();
    void altDigitLeavesABoxFirst();
    void altDigitAfterABadOperand();
};

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("described");
    QTest::newRow("title") << "Label2" << QAccessible::StaticText << "CONTOLESTO" << false;
    QTest::newRow("hint") << "Label3" << QAccessible::StaticText << "Risoluzione consigliata: 1024*768" << false;
    QTest::newRow("first operand") << "EdprimoOperando" << QAccessible::EditableText << "Primo operando" << true;
    QTest::newRow("operator") << "EdOperatore" << QAccessible::EditableText << "Operatore" << true;
    QTest::newRow("second operand") << "EdSecondoOperando" << QAccessible::EditableText << "Secondo operando" << true;
    QTest::newRow("verdict") << "MeRisultato" << QAccessible::EditableText << "Esito" << true;
    QTest::newRow("score") << "EdPunteggio" << QAccessible::EditableText << "Punteggio" << true;
    QTest::newRow("help") << "MemoHelp" << QAccessible::EditableText << "Aiuto" << true;
    QTest::newRow("CONTINUA") << "BtRestart" << QAccessible::Button << "CONTINUA" << true;
    QTest::newRow("PUNTEGGIO") << "Button2" << QAccessible::Button << "PUNTEGGIO" << true;
    QTest::newRow("ESCI") << "Button1" << QAccessible::Button << "ESCI" << true;
    QTest::newRow("AIUTO, no padding") << "BitBtn1" << QAccessible::Button << "AIUTO" << true;
    QTest::newRow("frame") << "RadioGroup1" << QAccessible::Border << "Risposte" << false;
}

void TestAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(bool, described);
    ScriptedForm f(Draws());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Named(f.form.get(), control));
    QVERIFY(a);
    QCOMPARE(a->role(), role);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(!a->text(QAccessible::Description).isEmpty(), described);
}

void TestAccessibility::choicesAreNamedByTheirNumber()
{
    ScriptedForm f(Draws());
    const QStringList numbers{"47", "43", "42", "62"};
    TRadioButton* choices[] = {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(choices[i]);
        QCOMPARE(a->role(), QAccessible::RadioButton);
        QCOMPARE(a->text(QAccessible::Name), numbers[i]);
        QCOMPARE(a->text(QAccessible::Description), QString("Risposta %1").arg(i + 1));
    }
    // A new problem renames them.
    f->BtRestartClick(nullptr);
    QCOMPARE(QAccessible::queryAccessibleInterface(f->RadioButton2)->text(QAccessible::Name), QStringLiteral("9"));
}

void TestAccessibility::altDigitSelectsAChoice()
{
    BoxRecorder boxes;
    ScriptedForm f(Draws());
    QVERIFY(f.ShowActive());
    QTest::keyClick(f.form.get(), Qt::Key_3, Qt::AltModifier);
    QVERIFY(f->RadioButton3->Checked());
    QCOMPARE(QApplication::focusWidget(), f->RadioButton3);
    QCOMPARE(f->MeRisultato->Text(), String("ESATTO!"));
    QTest::keyClick(f.form.get(), Qt::Key_3, Qt::AltModifier); // already selected: nothing
    QTest::keyClick(f.form.get(), Qt::Key_1, Qt::AltModifier);
    QCOMPARE(f.State().Esatte(), 1);
    QCOMPARE(f.State().Errate(), 1);
    // From the selected choice, Tab goes on through the tab order.
    QTest::keyClick(f->RadioButton1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->MeRisultato);
    QVERIFY(boxes.boxes.empty());
}

void TestAccessibility::altDigitLeavesABoxFirst()
{
    ScriptedForm f(Draws());
    QVERIFY(f.ShowActive());
    f->MemoHelp->SetVisible(true);
    f->EdprimoOperando->SetText("55");
    QTest::keyClick(f->EdprimoOperando, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(f.State().PrimoOperando(), 55);
    QVERIFY(f->RadioButton2->Checked());
    QCOMPARE(f.State().Errate(), 1);
}

void TestAccessibility::altDigitAfterABadOperand()
{
    BoxRecorder boxes;
    ScriptedForm f(Draws());
    QVERIFY(f.ShowActive());
    f->EdprimoOperando->SetText("abc");
    QTest::keyClick(f->EdprimoOperando, Qt::Key_2, Qt::AltModifier);
    QTRY_VERIFY(!boxes.boxes.empty()); // a second box fails below, not after a wait
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    DrainPostedEvents();
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("'abc' is not a valid integer value."));
    QVERIFY(!f->RadioButton2->Checked());
    QCOMPARE(f.State().Errate(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), f->EdprimoOperando);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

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
};

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // what a screen reader reads after the name
    QTest::newRow("title") << "Label2" << QAccessible::StaticText << "CONTOLESTO" << QString();
    QTest::newRow("hint") << "Label3" << QAccessible::StaticText << "Risoluzione consigliata: 1024*768" << QString();
    QTest::newRow("first operand") << "EdprimoOperando" << QAccessible::EditableText << "Primo operando"
                                   << QStringLiteral("Il primo numero del problema");
    QTest::newRow("operator") << "EdOperatore" << QAccessible::EditableText << "Operatore"
                              << QStringLiteral("L'operazione: + - * oppure /");
    QTest::newRow("second operand") << "EdSecondoOperando" << QAccessible::EditableText << "Secondo operando"
                                    << QStringLiteral("Il secondo numero del problema");
    QTest::newRow("verdict") << "MeRisultato" << QAccessible::EditableText << "Esito"
                             << QStringLiteral("Dice se la risposta scelta \u00e8 esatta");
    QTest::newRow("score") << "EdPunteggio" << QAccessible::EditableText << "Punteggio"
                           << QStringLiteral("La percentuale di risposte esatte");
    QTest::newRow("help") << "MemoHelp" << QAccessible::EditableText << "Aiuto"
                          << QStringLiteral("Come si usa il programma");
    QTest::newRow("CONTINUA") << "BtRestart" << QAccessible::Button << "CONTINUA"
                              << QStringLiteral("Propone un nuovo problema");
    QTest::newRow("PUNTEGGIO") << "Button2" << QAccessible::Button << "PUNTEGGIO"
                               << QStringLiteral("Mostra la percentuale di risposte esatte");
    QTest::newRow("ESCI") << "Button1" << QAccessible::Button << "ESCI" << QStringLiteral("Chiude il programma");
    QTest::newRow("AIUTO, no padding") << "BitBtn1" << QAccessible::Button << "AIUTO"
                                       << QStringLiteral("Mostra l'aiuto");
    QTest::newRow("frame") << "RadioGroup1" << QAccessible::Border << "Risposte" << QString();
}

void TestAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    ScriptedForm f(Draws());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Named(f.form.get(), control));
    QVERIFY2(a, qPrintable("an accessible interface for " + control));
    QCOMPARE(a->role(), role);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(a->text(QAccessible::Description), description);
}

void TestAccessibility::choicesAreNamedByTheirNumber()
{
    ScriptedForm f(Draws());
    const QStringList numbers{"47", "43", "42", "62"};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f->Scelte[i]);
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
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTest::keyClick(f.form.get(), Qt::Key_3, Qt::AltModifier);
    QVERIFY2(f->RadioButton3->Checked(), "choice 3 marked by Alt+3");
    QCOMPARE(QApplication::focusWidget(), f->RadioButton3);
    QCOMPARE(f->MeRisultato->Text(), String("ESATTO!"));
    QTest::keyClick(f.form.get(), Qt::Key_3, Qt::AltModifier); // already selected: nothing
    QTest::keyClick(f.form.get(), Qt::Key_1, Qt::AltModifier);
    QCOMPARE(f.State().Esatte(), 1);
    QCOMPARE(f.State().Errate(), 1);
    // From the selected choice, Tab goes on through the tab order.
    QTest::keyClick(f->RadioButton1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->MeRisultato);
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
}

void TestAccessibility::altDigitLeavesABoxFirst()
{
    ScriptedForm f(Draws());
    QVERIFY2(f.ShowActive(), "the window shown and active");
    f->MemoHelp->SetVisible(true);
    f->EdprimoOperando->SetText("55");
    QTest::keyClick(f->EdprimoOperando, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(f.State().PrimoOperando(), 55);
    QVERIFY2(!f->MemoHelp->Visible(), "the help hidden: the first box's exit ran whole, before the judging");
    QVERIFY2(f->RadioButton2->Checked(), "choice 2 marked");
    QCOMPARE(f.State().Errate(), 1);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

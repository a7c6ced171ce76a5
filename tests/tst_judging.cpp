// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Judging a selected choice and reporting the score: the verdict texts byte
// for byte, the counts, and the percentage with its extended rounding.

#include "TestSupport.h"

#include <QTest>

namespace {

const QString S(40, ' ');
const QString Untouched; // null, unlike the emptied box's ""

enum Problem { Add, Div, DivExact };

// 12 + 30 = 42, 47 / 5 = 9 r 2, 40 / 8 = 5 r 0, with the right result on
// choice `position` and the wrong ones drawn as 47 43 62, 14 19 24, 6 7 8.
std::vector<int> Draws(Problem problem, int position)
{
    switch (problem) {
    case Add:
        return {12, 30, 0, position - 1, 4, 0, 19};
    case Div:
        return {47, 5, 3, position - 1, 4, 9, 14};
    case DivExact:
        break;
    }
    return {40, 8, 3, position - 1, 0, 1, 2};
}

TRadioButton* Choice(TfmContolesto* f, int n)
{
    TRadioButton* choices[] = {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4};
    return choices[n - 1];
}

QString Verdict(TfmContolesto* f)
{
    return QString::fromStdString(f->MeRisultato->Text());
}

} // namespace

Q_DECLARE_METATYPE(Problem)

class TestJudging : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void verdicts_data();
    void verdicts();
    void theCaptionIsJudgedNotTheChoice();
    void captionThatIsNoNumber_data();
    void captionThatIsNoNumber();
    void scoreReports_data();
    void scoreReports();
    void aSecondReportRepeatsTheShare();
    void wrongThenRightCountsOneOfEach();
    void reclickingTheSelectedChoiceCountsNothing();
    void pressAnywhereInTheChoiceSelectsIt();
    void continueKeepsTheCounts();
};

void TestJudging::verdicts_data()
{
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("operatorBox"); // what the user left in it; null: untouched
    QTest::addColumn<bool>("reportFirst");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("verdict");

    const QString wrong42 = "ERRATO!" + S + "RISPOSTA ESATTA=42";
    const QString wrong9 = "ERRATO!" + S + "RISPOSTA ESATTA=9";
    QTest::newRow("+ right on 3") << Add << 3 << Untouched << false << 3 << "ESATTO!";
    QTest::newRow("+ right on 1") << Add << 1 << Untouched << false << 1 << "    ESATTO!";
    QTest::newRow("+ right on 4") << Add << 4 << Untouched << false << 4 << "ESATTO!";
    QTest::newRow("+ wrong on 1") << Add << 3 << Untouched << false << 1 << wrong42;
    QTest::newRow("+ wrong on 4") << Add << 3 << Untouched << false << 4 << wrong42;
    QTest::newRow("/ right on 1: never a remainder") << Div << 1 << Untouched << false << 1 << "    ESATTO!";
    QTest::newRow("/ right on 2") << Div << 2 << Untouched << false << 2 << "ESATTO!" + S + "RESTO=2";
    QTest::newRow("/ right on 3") << Div << 3 << Untouched << false << 3 << "ESATTO!" + S + "RESTO=2";
    QTest::newRow("/ right on 4: mixed case") << Div << 4 << Untouched << false << 4 << "ESATTO!" + S + "Resto=2";
    QTest::newRow("/ wrong on 1") << Div << 4 << Untouched << false << 1 << wrong9 + S + "RESTO=2";
    QTest::newRow("/ wrong on 2") << Div << 1 << Untouched << false << 2 << wrong9 + S + "RESTO=2";
    QTest::newRow("/ wrong on 4: capitals") << Div << 1 << Untouched << false << 4 << wrong9 + S + "RESTO=2";
    QTest::newRow("/ exact right on 2") << DivExact << 2 << Untouched << false << 2 << "ESATTO!" + S + "RESTO=0";
    QTest::newRow("/ exact right on 4") << DivExact << 4 << Untouched << false << 4 << "ESATTO!" + S + "Resto=0";
    QTest::newRow("/ exact wrong") << DivExact << 1 << Untouched << false << 3
                                   << "ERRATO!" + S + "RISPOSTA ESATTA=5" + S + "RESTO=0";
    QTest::newRow("+ made / right on 3") << Add << 3 << "/" << false << 3 << "ESATTO!" + S + "RESTO=0";
    QTest::newRow("+ made / right on 1") << Add << 1 << "/" << false << 1 << "    ESATTO!";
    QTest::newRow("+ made / right on 4") << Add << 4 << "/" << false << 4 << "ESATTO!" + S + "Resto=0";
    QTest::newRow("+ made / wrong") << Add << 3 << "/" << false << 1 << wrong42 + S + "RESTO=0";
    QTest::newRow("/ made + right on 3") << Div << 3 << "+" << false << 3 << "ESATTO!";
    QTest::newRow("/ made + wrong") << Div << 3 << "+" << false << 1 << wrong9;
    QTest::newRow("/ with a blank is not /") << Div << 2 << " /" << false << 1 << wrong9;
    QTest::newRow("/ emptied, right on 2") << Div << 2 << QStringLiteral("") << false << 2 << "ESATTO!";
    QTest::newRow("/ emptied, wrong") << Div << 2 << QStringLiteral("") << false << 4 << wrong9;
    QTest::newRow("after report, right on 4") << Div << 4 << Untouched << true << 4 << "ESATTO!" + S + "Resto=0";
    QTest::newRow("after report, right on 2") << Div << 2 << Untouched << true << 2 << "ESATTO!" + S + "RESTO=0";
    QTest::newRow("after report, right on 1") << Div << 1 << Untouched << true << 1 << "    ESATTO!";
    QTest::newRow("after report, wrong") << Div << 4 << Untouched << true << 1 << wrong9 + S + "RESTO=0";
}

void TestJudging::verdicts()
{
    QFETCH(Problem, problem);
    QFETCH(int, position);
    QFETCH(QString, operatorBox);
    QFETCH(bool, reportFirst);
    QFETCH(int, choice);
    QFETCH(QString, verdict);

    BoxRecorder boxes;
    ScriptedForm f(Draws(problem, position));
    if (!operatorBox.isNull())
        f->EdOperatore->SetText(operatorBox.toStdString());
    if (reportFirst)
        f->Button2Click(nullptr);
    f->MeRisultato->SetText("old verdict");
    f->MemoHelp->SetVisible(true);

    Choice(f.form.get(), choice)->SetChecked(true);

    QCOMPARE(Verdict(f.form.get()), verdict);
    // The widget shows the whole verdict, written once, on one line.
    QCOMPARE(f->MeRisultato->toPlainText(), verdict);
    QVERIFY(!Verdict(f.form.get()).contains('\n'));
    QVERIFY(!f->MemoHelp->Visible());
    const bool right = choice == position;
    QCOMPARE(f.State().Esatte(), right ? 1 : 0);
    QCOMPARE(f.State().Errate(), right ? 0 : 1);
    QVERIFY(boxes.boxes.empty());
}

void TestJudging::theCaptionIsJudgedNotTheChoice()
{
    ScriptedForm f(Draws(Add, 3));
    f->RadioButton1->SetCaption("42");
    f->RadioButton3->SetCaption("$2A"); // 42 too, in another notation
    f->RadioButton1->SetChecked(true);
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("    ESATTO!"));
    f->RadioButton4->SetCaption("41");
    f->RadioButton4->SetChecked(true);
    QCOMPARE(Verdict(f.form.get()), "ERRATO!" + S + "RISPOSTA ESATTA=42");
    f->RadioButton3->SetChecked(true);
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("ESATTO!"));
    QCOMPARE(f.State().Esatte(), 2);
    QCOMPARE(f.State().Errate(), 1);
}

void TestJudging::captionThatIsNoNumber_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing blank") << "42 ";
}

void TestJudging::captionThatIsNoNumber()
{
    QFETCH(QString, caption);
    BoxRecorder boxes;
    ScriptedForm f(Draws(Div, 2));
    f->MeRisultato->SetText("previous verdict");
    f->MemoHelp->SetVisible(true);
    f->RadioButton3->SetCaption(caption.toStdString());
    f->RadioButton3->SetChecked(true);
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes[0].text, "'" + caption + "' is not a valid integer value.");
    QVERIFY(!f->MemoHelp->Visible());
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("previous verdict"));
    QCOMPARE(f.State().Esatte(), 0);
    QCOMPARE(f.State().Errate(), 0);
}

void TestJudging::scoreReports_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("score");
    QTest::newRow("nothing yet") << 0 << 0 << "PUNTEGGIO=0%";
    QTest::newRow("3 of 4") << 3 << 1 << "PUNTEGGIO=75%";
    QTest::newRow("1 of 3") << 1 << 2 << "PUNTEGGIO=33%";
    QTest::newRow("2 of 3") << 2 << 1 << "PUNTEGGIO=67%";
    QTest::newRow("1 of 8, tie down to even") << 1 << 7 << "PUNTEGGIO=12%";
    QTest::newRow("3 of 8, tie up to even") << 3 << 5 << "PUNTEGGIO=38%";
    QTest::newRow("5 of 8, tie down to even") << 5 << 3 << "PUNTEGGIO=62%";
    QTest::newRow("1 of 40, extended product") << 1 << 39 << "PUNTEGGIO=3%";
    QTest::newRow("3 of 40, extended product") << 3 << 37 << "PUNTEGGIO=7%";
    QTest::newRow("1 of 200") << 1 << 199 << "PUNTEGGIO=1%";
    QTest::newRow("all wrong") << 0 << 5 << "PUNTEGGIO=0%";
    QTest::newRow("all right") << 6 << 0 << "PUNTEGGIO=100%";
    QTest::newRow("1 of 1") << 1 << 0 << "PUNTEGGIO=100%";
}

void TestJudging::scoreReports()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(QString, score);
    ScriptedForm f(Draws(Div, 2));
    f.State().Esatte() = right;
    f.State().Errate() = wrong;
    f->Button2Click(nullptr);
    QCOMPARE(QString::fromStdString(f->EdPunteggio->Text()), score);
    QCOMPARE(f.State().Esatte(), 0);
    QCOMPARE(f.State().Errate(), 0);
    QCOMPARE(f.State().Resto(), 0);
}

void TestJudging::aSecondReportRepeatsTheShare()
{
    ScriptedForm f(Draws(Add, 3));
    f.State().Esatte() = 2;
    f.State().Errate() = 1;
    f->Button2Click(nullptr);
    f->EdPunteggio->SetText("");
    f->Button2Click(nullptr);
    QCOMPARE(f->EdPunteggio->Text(), String("PUNTEGGIO=67%"));
    QCOMPARE(f.State().Rapporto(), 2.0 / 3.0);
}

void TestJudging::wrongThenRightCountsOneOfEach()
{
    ScriptedForm f(Draws(Add, 3));
    f->Show();
    QTest::mouseClick(f->RadioButton1, Qt::LeftButton);
    QCOMPARE(Verdict(f.form.get()), "ERRATO!" + S + "RISPOSTA ESATTA=42");
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("ESATTO!"));
    QVERIFY(!f->RadioButton1->Checked());
    QCOMPARE(f.State().Esatte(), 1);
    QCOMPARE(f.State().Errate(), 1);
    QTest::mouseClick(f->Button2, Qt::LeftButton);
    QCOMPARE(f->EdPunteggio->Text(), String("PUNTEGGIO=50%"));
}

void TestJudging::reclickingTheSelectedChoiceCountsNothing()
{
    ScriptedForm f(Draws(Add, 3));
    f->Show();
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    f->MemoHelp->SetVisible(true);
    f->MeRisultato->SetText("kept");
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton, {}, QPoint(110, 5));
    QTest::keyClick(f->RadioButton3, Qt::Key_Space);
    QCOMPARE(f.State().Esatte(), 1);
    QCOMPARE(f.State().Errate(), 0);
    QVERIFY(f->MemoHelp->Visible());
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("kept"));
}

void TestJudging::pressAnywhereInTheChoiceSelectsIt()
{
    ScriptedForm f(Draws(Add, 3));
    f->Show();
    // The far right of the bounds, well past the caption.
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton, {}, QPoint(110, 30));
    QVERIFY(f->RadioButton2->Checked());
    QCOMPARE(f.State().Errate(), 1);
}

void TestJudging::continueKeepsTheCounts()
{
    ScriptedForm f(Draws(Add, 3));
    f.Script({47, 5, 3, 1, 4, 9, 14});
    f->Show();
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton); // right
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QCOMPARE(Verdict(f.form.get()), QString());
    QTest::mouseClick(f->RadioButton1, Qt::LeftButton); // wrong
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton); // right
    QCOMPARE(f.State().Esatte(), 2);
    QCOMPARE(f.State().Errate(), 1);
    QTest::mouseClick(f->Button2, Qt::LeftButton);
    QCOMPARE(f->EdPunteggio->Text(), String("PUNTEGGIO=67%"));
}

QTEST_MAIN(TestJudging)
#include "tst_judging.moc"

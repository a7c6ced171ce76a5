// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Judging a selected choice and reporting the score in the window: the
// verdict in its panel, the help hidden, the counts, the error box.

#include "TestSupport.h"

#include <QTest>

namespace {

const QString S(40, ' ');

QString Verdict(TfmContolesto* f)
{
    return QString::fromStdString(f->MeRisultato->Text());
}

} // namespace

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
    void wrongThenRightCountsOneOfEach();
    void reclickingTheSelectedChoiceCountsNothing();
    void pressAnywhereInTheChoiceSelectsIt();
    void continueKeepsTheCounts();
};

// Every verdict of the quiz, as the panel shows it: whole, the choice's own
// caption judged with the operator box's text at that moment, and the
// remainder reset by the window's score report.
void TestJudging::verdicts_data()
{
    VerdictRows();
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
    ScriptedForm f(DrawsFor(problem, position));
    if (!operatorBox.isNull())
        f->EdOperatore->SetText(operatorBox.toStdString());
    if (reportFirst)
        f->Button2Click(nullptr);
    f->MeRisultato->SetText("old verdict");
    f->MemoHelp->SetVisible(true);

    f->Scelte[choice - 1]->SetChecked(true);

    QCOMPARE(Verdict(f.form.get()), verdict);
    // The widget shows the whole verdict, written once, on one line.
    QCOMPARE(f->MeRisultato->toPlainText(), verdict);
    QVERIFY2(!Verdict(f.form.get()).contains('\n'), "the verdict on one line");
    QVERIFY2(!f->MemoHelp->Visible(), "the help hidden by the selection");
    const bool right = choice == position;
    QCOMPARE(f.State().Esatte(), right ? 1 : 0);
    QCOMPARE(f.State().Errate(), right ? 0 : 1);
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
}

void TestJudging::theCaptionIsJudgedNotTheChoice()
{
    ScriptedForm f(DrawsFor(Add, 3));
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
    NoNumberCaptionRows();
}

void TestJudging::captionThatIsNoNumber()
{
    QFETCH(QString, caption);
    BoxRecorder boxes;
    ScriptedForm f(DrawsFor(Div, 2));
    f->MeRisultato->SetText("previous verdict");
    f->MemoHelp->SetVisible(true);
    f->RadioButton3->SetCaption(caption.toStdString());
    f->RadioButton3->SetChecked(true);
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes[0].text, "'" + caption + "' is not a valid integer value.");
    QVERIFY2(!f->MemoHelp->Visible(), "the help hidden before the caption was read");
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("previous verdict"));
    QCOMPARE(f.State().Esatte(), 0);
    QCOMPARE(f.State().Errate(), 0);
}

void TestJudging::wrongThenRightCountsOneOfEach()
{
    ScriptedForm f(DrawsFor(Add, 3));
    f->Show();
    QTest::mouseClick(f->RadioButton1, Qt::LeftButton);
    QCOMPARE(Verdict(f.form.get()), "ERRATO!" + S + "RISPOSTA ESATTA=42");
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("ESATTO!"));
    QVERIFY2(!f->RadioButton1->Checked(), "choice 1 no longer marked");
    QCOMPARE(f.State().Esatte(), 1);
    QCOMPARE(f.State().Errate(), 1);
    QTest::mouseClick(f->Button2, Qt::LeftButton);
    QCOMPARE(f->EdPunteggio->Text(), String("PUNTEGGIO=50%"));
}

void TestJudging::reclickingTheSelectedChoiceCountsNothing()
{
    ScriptedForm f(DrawsFor(Add, 3));
    f->Show();
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    f->MemoHelp->SetVisible(true);
    f->MeRisultato->SetText("kept");
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton, {}, QPoint(110, 5));
    QTest::keyClick(f->RadioButton3, Qt::Key_Space);
    QCOMPARE(f.State().Esatte(), 1);
    QCOMPARE(f.State().Errate(), 0);
    QVERIFY2(f->MemoHelp->Visible(), "the help still shown: no choice was selected");
    QCOMPARE(Verdict(f.form.get()), QStringLiteral("kept"));
}

void TestJudging::pressAnywhereInTheChoiceSelectsIt()
{
    ScriptedForm f(DrawsFor(Add, 3));
    f->Show();
    // The far right of the bounds, well past the caption.
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton, {}, QPoint(110, 30));
    QVERIFY2(f->RadioButton2->Checked(), "choice 2 marked by a press past its caption");
    QCOMPARE(f.State().Errate(), 1);
}

void TestJudging::continueKeepsTheCounts()
{
    ScriptedForm f(DrawsFor(Add, 3));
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

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Posing problems on the board: what start-up and "CONTINUA" show and
// empty, and what they leave alone.

#include "TestSupport.h"

#include <QTest>

class TestSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void edgeProblems_data();
    void edgeProblems();
    void restartResetsTheBoardNotTheScore();
    void restartButtonPosesANewProblem();
    void clearingChoicesRaisesNothing();
    void choicesStayExclusiveAfterContinue();
    void restartThatFailsLeavesWhatItWrote();
    void seededOnceAtStart();
};

// The problems are the quiz's; here the board shows each, signs and four
// digits included, and a redrawn division only the problem that was kept.
void TestSetup::edgeProblems_data()
{
    EdgeProblemRows();
}

void TestSetup::edgeProblems()
{
    QFETCH(std::vector<int>, draws);
    QFETCH(QString, problem);
    QFETCH(QStringList, captions);

    // Posed at start-up, and again by "CONTINUA" on a board left by another.
    for (bool byRestart : {false, true}) {
        ScriptedForm f(byRestart ? AfterAnotherProblem(draws) : draws);
        if (byRestart) {
            f->RadioButton2->SetChecked(true);
            f->BtRestartClick(nullptr);
        }
        const QString shown = QString::fromStdString(f->EdprimoOperando->Text() + " " + f->EdOperatore->Text() + " "
                                                     + f->EdSecondoOperando->Text());
        QCOMPARE(shown, problem);
        QCOMPARE(Captions(f.form.get()), captions);
        CheckInvariants(f.form.get());
    }
}

void TestSetup::restartResetsTheBoardNotTheScore()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14, /* next */ 12, 30, 0, 2, 4, 0, 19});
    auto s = f.State();
    f->RadioButton3->SetChecked(true); // judged: counts are set below
    s.Esatte() = 3;
    s.Errate() = 2;
    s.Rapporto() = 0.75;
    f->MeRisultato->SetText("ERRATO!");
    f->EdPunteggio->SetText("PUNTEGGIO=75%");
    f->MemoHelp->SetVisible(true);
    QCOMPARE(s.Resto(), 2);

    f->BtRestartClick(nullptr);

    QCOMPARE(s.Resto(), 0);
    QCOMPARE(f->MeRisultato->Text(), String());
    QCOMPARE(f->EdPunteggio->Text(), String());
    QCOMPARE(s.Esatte(), 3);
    QCOMPARE(s.Errate(), 2);
    QCOMPARE(s.Rapporto(), 0.75);
    QVERIFY2(f->MemoHelp->Visible(), "the help still shown: CONTINUA leaves it as it is");
    QCOMPARE(Captions(f.form.get()), (QStringList{"47", "43", "42", "62"}));
    CheckInvariants(f.form.get());
}

void TestSetup::restartButtonPosesANewProblem()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14, 3, 50, 1, 0, 0, 5, 19});
    f->Show();
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QCOMPARE(f->EdOperatore->Text(), String("-"));
    QCOMPARE(Captions(f.form.get()), (QStringList{"-47", "-46", "-41", "-27"}));
}

void TestSetup::clearingChoicesRaisesNothing()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14, 12, 30, 0, 2, 4, 0, 19});
    int clicks = 0;
    for (TRadioButton* c : f->Scelte)
        c->OnClick = [&clicks](TObject*) { ++clicks; };
    f->RadioButton4->SetChecked(true);
    QCOMPARE(clicks, 1);
    f->BtRestartClick(nullptr);
    QCOMPARE(clicks, 1);
    QVERIFY2(!f->RadioButton4->Checked(), "choice 4 no longer marked");
}

void TestSetup::choicesStayExclusiveAfterContinue()
{
    BoxRecorder boxes;
    ScriptedForm f({12, 30, 0, 2, 4, 0, 19, 47, 5, 3, 1, 4, 9, 14});
    f->Show();
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
    QTest::mouseClick(f->BtRestart, Qt::LeftButton); // clears the marks
    QTest::mouseClick(f->RadioButton1, Qt::LeftButton);
    QTest::mouseClick(f->RadioButton3, Qt::LeftButton);
    QVERIFY2(f->RadioButton3->Checked(), "choice 3 marked");
    QVERIFY2(!f->RadioButton1->Checked() && !f->RadioButton2->Checked() && !f->RadioButton4->Checked(),
             "the other three not marked");
    QVERIFY2(boxes.boxes.empty(), boxes.Seen());
}

void TestSetup::restartThatFailsLeavesWhatItWrote()
{
    BoxRecorder boxes;
    // 12 + 30 on the board, then a CONTINUA whose draws run out in the wrong
    // choices: it stops there, and what it had emptied stays empty.
    ScriptedForm f({12, 30, 0, 2, 4, 0, 19});
    f->Show();
    QTest::mouseClick(f->RadioButton1, Qt::LeftButton);
    QTest::mouseClick(f->Button2, Qt::LeftButton);
    QVERIFY2(!f->MeRisultato->Text().empty(), "a verdict shown before CONTINUA");
    QVERIFY2(!f->EdPunteggio->Text().empty(), "a score shown before CONTINUA");
    f.Script({47, 5, 3, 1});
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("scripted draws exhausted."));
    QCOMPARE(f->EdprimoOperando->Text() + f->EdOperatore->Text() + f->EdSecondoOperando->Text(), String("47/5"));
    QCOMPARE(f->MeRisultato->Text(), String());
    QCOMPARE(f->EdPunteggio->Text(), String());
    QCOMPARE(Captions(f.form.get()), (QStringList{"", "", "", ""}));
    QVERIFY2(!f->RadioButton1->Checked(), "choice 1 no longer marked");
    QCOMPARE(f.State().Posizione(), 2);
    QCOMPARE(f.State().Resto(), 2);
}

namespace {

// Seeded draws that log, in order, each seeding ('S') and each draw ('d').
class SeedLogging final : public RandomSource {
public:
    explicit SeedLogging(QString& log) : log_(log) {}
    int Next(int n) override
    {
        log_ += QLatin1Char('d');
        return draws_.Next(n);
    }
    void SeedFromClock() override { log_ += QLatin1Char('S'); }

private:
    QString& log_;
    SeededRandom draws_{7};
};

} // namespace

// Seeded once, before the first problem is drawn, and never again: a draw
// before the seed would show the same first problem at every start.
void TestSetup::seededOnceAtStart()
{
    QString log;
    auto previous = SetRandomSource(std::make_unique<SeedLogging>(log));
    {
        TfmContolesto form;
        QCOMPARE(log, QString());
        form.DoCreate();
        QVERIFY2(log.startsWith(QLatin1String("Sd")), qPrintable(log));
        QCOMPARE(log.count(QLatin1Char('S')), 1);
        for (int i = 0; i < 5; ++i) {
            form.BtRestartClick(nullptr);
            form.RadioButton1->SetChecked(true);
            form.Button2Click(nullptr);
        }
        QCOMPARE(log.count(QLatin1Char('S')), 1);
        QVERIFY2(log.count(QLatin1Char('d')) >= 6 * 4, qPrintable("the six problems drawn from it: " + log));
    }
    SetRandomSource(std::move(previous));
}

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"

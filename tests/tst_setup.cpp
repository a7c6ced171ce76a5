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

void TestSetup::edgeProblems_data()
{
    QTest::addColumn<std::vector<int>>("draws");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("captions");

    // The problems themselves are the quiz's (tst_quiz); here the board
    // shows them, signs and four digits included, and a redrawn division
    // shows only the problem that was kept.
    QTest::newRow("3 - 50 is negative") << std::vector<int>{3, 50, 1, 0, 0, 5, 19} << "3 - 50"
                                        << QStringList{"-47", "-46", "-41", "-27"};
    QTest::newRow("99 * 99, four digits")
        << std::vector<int>{99, 99, 2, 0, 19, 18, 17} << "99 * 99" << QStringList{"9801", "9821", "9820", "9819"};
    QTest::newRow("47 / 5") << std::vector<int>{47, 5, 3, 1, 4, 9, 14} << "47 / 5"
                            << QStringList{"14", "9", "19", "24"};
    QTest::newRow("/ by 0 is drawn again")
        << std::vector<int>{47, 0, 3, 47, 5, 3, 3, 0, 1, 2} << "47 / 5" << QStringList{"10", "11", "12", "9"};
}

void TestSetup::edgeProblems()
{
    QFETCH(std::vector<int>, draws);
    QFETCH(QString, problem);
    QFETCH(QStringList, captions);

    // Posed at start-up, and again by "CONTINUA" on a board left by another.
    for (bool byRestart : {false, true}) {
        std::vector<int> script = draws;
        if (byRestart)
            script.insert(script.begin(), {47, 5, 3, 0, 0, 1, 2});
        ScriptedForm f(script);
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
    QVERIFY(f->MemoHelp->Visible()); // "CONTINUA" leaves the help as it is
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
    for (TRadioButton* c : {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4})
        c->OnClick = [&clicks](TObject*) { ++clicks; };
    f->RadioButton4->SetChecked(true);
    QCOMPARE(clicks, 1);
    f->BtRestartClick(nullptr);
    QCOMPARE(clicks, 1);
    QVERIFY(!f->RadioButton4->Checked());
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
    QVERIFY(f->RadioButton3->Checked());
    QVERIFY(!f->RadioButton1->Checked() && !f->RadioButton2->Checked() && !f->RadioButton4->Checked());
    QVERIFY(boxes.boxes.empty());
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
    QVERIFY(!f->MeRisultato->Text().empty());
    QVERIFY(!f->EdPunteggio->Text().empty());
    f.Script({47, 5, 3, 1});
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("scripted draws exhausted."));
    QCOMPARE(f->EdprimoOperando->Text() + f->EdOperatore->Text() + f->EdSecondoOperando->Text(), String("47/5"));
    QCOMPARE(f->MeRisultato->Text(), String());
    QCOMPARE(f->EdPunteggio->Text(), String());
    QCOMPARE(Captions(f.form.get()), (QStringList{"", "", "", ""}));
    QVERIFY(!f->RadioButton1->Checked());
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
        QVERIFY(log.count(QLatin1Char('d')) >= 6 * 4); // the problems were drawn from it
    }
    SetRandomSource(std::move(previous));
}

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"

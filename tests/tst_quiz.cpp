// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz without a window: the draws in their order, the edge problems
// posed exactly through scripted draws, the invariants over many seeded
// set-ups, the verdict texts byte for byte with their counts, and the score
// with its extended rounding.

#include "QuizSupport.h"

#include <QTest>

namespace {

const String S(40, ' ');

// Installs a random source for the life of a test and puts the previous back.
class InstalledRandom {
public:
    explicit InstalledRandom(std::unique_ptr<RandomSource> source) : previous_(SetRandomSource(std::move(source))) {}
    explicit InstalledRandom(std::vector<int> script, std::shared_ptr<std::vector<int>> asked = {})
        : InstalledRandom(std::make_unique<ScriptedRandom>(std::move(script), std::move(asked)))
    {
    }
    ~InstalledRandom() { SetRandomSource(std::move(previous_)); }
    InstalledRandom(const InstalledRandom&) = delete;
    InstalledRandom& operator=(const InstalledRandom&) = delete;

private:
    std::unique_ptr<RandomSource> previous_;
};

// A problem posed from the script, as the window's set-ups pose it.
TQuiz Posed(std::vector<int> script)
{
    InstalledRandom draws(std::move(script));
    TQuiz quiz;
    quiz.Inizia();
    quiz.PonProblema();
    quiz.CalcolaEDistribuisci();
    return quiz;
}

String Caption(const TQuiz& quiz, int n)
{
    return quiz.Didascalie()[static_cast<std::size_t>(n - 1)];
}

} // namespace

class TestQuiz : public QObject {
    Q_OBJECT
private slots:
    void drawOrder();
    void startingClearsTheCountsNotTheShare();
    void continuingClearsTheRemainderNotTheCounts();
    void edgeProblems_data();
    void edgeProblems();
    void invariantsOverSeededSetups();
    void theClockSeedDiffersFromRunToRun();
    void noRangeDrawsNothing();
    void verdicts_data();
    void verdicts();
    void theCaptionIsJudgedNotTheChoice();
    void captionThatIsNoNumber_data();
    void captionThatIsNoNumber();
    void scoreReports_data();
    void scoreReports();
    void aSecondReportRepeatsTheShare();
};

void TestQuiz::drawOrder()
{
    auto asked = std::make_shared<std::vector<int>>();
    InstalledRandom draws({12, 30, 0, 2, 4, 9, 14, 47, 5, 3, 1, 4, 4, 9, 1, 2, 3}, asked);
    TQuiz quiz;
    quiz.Inizia();
    quiz.PonProblema();
    quiz.CalcolaEDistribuisci();
    QCOMPARE(*asked, (std::vector<int>{100, 100, 4, 4, 20, 20, 20}));
    asked->clear();
    quiz.PonProblema();
    quiz.CalcolaEDistribuisci();
    // A repeated wrong choice draws all three again, in order.
    QCOMPARE(*asked, (std::vector<int>{100, 100, 4, 4, 20, 20, 20, 20, 20, 20}));
}

// Inizia starts from zero whatever came before, as at a start-up after
// answers; the last share stays until a report finds answers to count.
void TestQuiz::startingClearsTheCountsNotTheShare()
{
    InstalledRandom draws(std::vector<int>{});
    TQuiz quiz;
    quiz.Esatte = 3;
    quiz.Errate = 2;
    quiz.Resto = 7;
    quiz.Rapporto = 0.5;
    quiz.Inizia();
    QCOMPARE(quiz.Esatte, 0);
    QCOMPARE(quiz.Errate, 0);
    QCOMPARE(quiz.Resto, 0);
    QCOMPARE(quiz.Rapporto, 0.5);
}

// CONTINUA leaves no remainder for the next problem; the counts and the
// share run on across problems, and nothing is drawn until the set-up.
void TestQuiz::continuingClearsTheRemainderNotTheCounts()
{
    TQuiz quiz = Posed(DrawsFor(Div, 2));
    QCOMPARE(quiz.Resto, 2);
    quiz.Esatte = 3;
    quiz.Errate = 2;
    quiz.Rapporto = 0.5;
    const TQuiz before = quiz;
    InstalledRandom noDraws(std::vector<int>{});
    quiz.Continua();
    QCOMPARE(quiz.Resto, 0);
    QCOMPARE(quiz.Esatte, 3);
    QCOMPARE(quiz.Errate, 2);
    QCOMPARE(quiz.Rapporto, 0.5);
    QCOMPARE(quiz.Risultato, 9);
    QVERIFY2(quiz.Didascalie() == before.Didascalie(), "the problem on the board as it was");
}

void TestQuiz::edgeProblems_data()
{
    EdgeProblemRows();
}

void TestQuiz::edgeProblems()
{
    QFETCH(std::vector<int>, draws);
    QFETCH(QString, problem);
    QFETCH(QStringList, captions);
    QFETCH(int, risultato);
    QFETCH(int, resto);

    // Posed at start-up, and again on CONTINUA after a problem with a
    // remainder.
    for (bool next : {false, true}) {
        InstalledRandom scripted(next ? AfterAnotherProblem(draws) : draws);
        TQuiz quiz;
        quiz.Inizia();
        quiz.PonProblema();
        quiz.CalcolaEDistribuisci();
        if (next) {
            quiz.Continua();
            quiz.PonProblema();
            quiz.CalcolaEDistribuisci();
        }
        const String shown = IntToStr(quiz.PrimoOperando) + " " + quiz.TestoOperatore() + " "
            + IntToStr(quiz.SecondoOperando);
        QCOMPARE(QString::fromStdString(shown), problem);
        QStringList dealt;
        for (const String& caption : quiz.Didascalie())
            dealt << QString::fromStdString(caption);
        QCOMPARE(dealt, captions);
        QCOMPARE(quiz.Risultato, risultato);
        QCOMPARE(quiz.Resto, resto);
        CheckQuizInvariants(quiz);
    }
}

void TestQuiz::invariantsOverSeededSetups()
{
    InstalledRandom seeded(std::make_unique<SeededRandom>(20261216));
    TQuiz quiz;
    quiz.Inizia();
    quiz.PonProblema();
    quiz.CalcolaEDistribuisci();
    CheckQuizInvariants(quiz);
    int divisions = 0;
    for (int i = 0; i < 20000; ++i) {
        quiz.Continua();
        quiz.PonProblema();
        quiz.CalcolaEDistribuisci();
        CheckQuizInvariants(quiz);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("set-up %1 broke an invariant").arg(i)));
        divisions += quiz.Operatore == TQuiz::Divisione;
    }
    // A quarter of the draws, less the divisions by 0 drawn again.
    QVERIFY2(divisions > 4000, qPrintable(QString("%1 divisions in 20000 set-ups, some 5000").arg(divisions)));
}

void TestQuiz::theClockSeedDiffersFromRunToRun()
{
    // Two program runs, one after the other: each installs the clock-seeded
    // generator afresh and seeds it once.
    auto run = [] {
        SetRandomSource(nullptr);
        Randomize();
        std::vector<int> draws;
        for (int i = 0; i < 8; ++i)
            draws.push_back(Random(1000000));
        return draws;
    };
    auto previous = SetRandomSource(nullptr);
    const auto first = run();
    QTest::qSleep(2);
    const auto second = run();
    QVERIFY2(first != second, "two runs draw differently");
    SetRandomSource(std::move(previous));
}

// random(n) below 1 has no number to give: 0, and no draw is made.
void TestQuiz::noRangeDrawsNothing()
{
    auto asked = std::make_shared<std::vector<int>>();
    InstalledRandom draws(std::vector<int>{}, asked);
    QCOMPARE(Random(0), 0);
    QCOMPARE(Random(-3), 0);
    QVERIFY2(asked->empty(), "no draw made");
}

void TestQuiz::verdicts_data()
{
    VerdictRows();
}

void TestQuiz::verdicts()
{
    QFETCH(Problem, problem);
    QFETCH(int, position);
    QFETCH(QString, operatorBox);
    QFETCH(bool, reportFirst);
    QFETCH(int, choice);
    QFETCH(QString, verdict);

    TQuiz quiz = Posed(DrawsFor(problem, position));
    const String shownOperator = operatorBox.isNull() ? String(quiz.TestoOperatore()) : operatorBox.toStdString();
    if (reportFirst)
        quiz.Punteggio();

    const String said = quiz.Giudica(choice, Caption(quiz, choice), shownOperator);

    QCOMPARE(QString::fromStdString(said), verdict);
    QVERIFY2(said.find('\n') == String::npos, "a verdict on one line, its parts apart by blanks alone");
    const bool right = choice == position;
    QCOMPARE(quiz.Esatte, right ? 1 : 0);
    QCOMPARE(quiz.Errate, right ? 0 : 1);
}

void TestQuiz::theCaptionIsJudgedNotTheChoice()
{
    TQuiz quiz = Posed(DrawsFor(Add, 3));
    QCOMPARE(quiz.Giudica(1, "42", "+"), String("    ESATTO!"));
    QCOMPARE(quiz.Giudica(4, "41", "+"), "ERRATO!" + S + "RISPOSTA ESATTA=42");
    QCOMPARE(quiz.Giudica(3, "$2A", "+"), String("ESATTO!")); // 42 too, in another notation
    QCOMPARE(quiz.Esatte, 2);
    QCOMPARE(quiz.Errate, 1);
}

void TestQuiz::captionThatIsNoNumber_data()
{
    NoNumberCaptionRows();
}

void TestQuiz::captionThatIsNoNumber()
{
    QFETCH(QString, caption);
    TQuiz quiz = Posed(DrawsFor(Div, 2));
    try {
        quiz.Giudica(3, caption.toStdString(), "/");
        QFAIL("judged a caption that is no number");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromStdString(e.Message), "'" + caption + "' is not a valid integer value");
    }
    QCOMPARE(quiz.Esatte, 0);
    QCOMPARE(quiz.Errate, 0);
}

void TestQuiz::scoreReports_data()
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

void TestQuiz::scoreReports()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(QString, score);
    TQuiz quiz = Posed(DrawsFor(Div, 2));
    quiz.Esatte = right;
    quiz.Errate = wrong;
    QCOMPARE(QString::fromStdString(quiz.Punteggio()), score);
    QCOMPARE(quiz.Esatte, 0);
    QCOMPARE(quiz.Errate, 0);
    QCOMPARE(quiz.Resto, 0);
}

void TestQuiz::aSecondReportRepeatsTheShare()
{
    TQuiz quiz = Posed(DrawsFor(Add, 3));
    quiz.Esatte = 2;
    quiz.Errate = 1;
    QCOMPARE(quiz.Punteggio(), String("PUNTEGGIO=67%"));
    QCOMPARE(quiz.Punteggio(), String("PUNTEGGIO=67%"));
    QCOMPARE(quiz.Rapporto, 2.0 / 3.0);
}

QTEST_APPLESS_MAIN(TestQuiz)
#include "tst_quiz.moc"

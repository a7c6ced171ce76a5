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

void TestQuiz::edgeProblems_data()
{
    QTest::addColumn<std::vector<int>>("draws");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("risultato");
    QTest::addColumn<int>("resto");

    QTest::newRow("12 + 30, right one third")
        << std::vector<int>{12, 30, 0, 2, 4, 0, 19} << "12 + 30" << QStringList{"47", "43", "42", "62"} << 42 << 0;
    QTest::newRow("3 - 50 is negative") << std::vector<int>{3, 50, 1, 0, 0, 5, 19} << "3 - 50"
                                        << QStringList{"-47", "-46", "-41", "-27"} << -47 << 0;
    QTest::newRow("99 * 99, four digits") << std::vector<int>{99, 99, 2, 0, 19, 18, 17} << "99 * 99"
                                          << QStringList{"9801", "9821", "9820", "9819"} << 9801 << 0;
    QTest::newRow("7 / 20 has quotient 0")
        << std::vector<int>{7, 20, 3, 2, 0, 1, 2} << "7 / 20" << QStringList{"1", "2", "0", "3"} << 0 << 7;
    QTest::newRow("47 / 5") << std::vector<int>{47, 5, 3, 1, 4, 9, 14} << "47 / 5" << QStringList{"14", "9", "19", "24"}
                            << 9 << 2;
    QTest::newRow("40 / 8 leaves no remainder")
        << std::vector<int>{40, 8, 3, 3, 0, 1, 2} << "40 / 8" << QStringList{"6", "7", "8", "5"} << 5 << 0;
    QTest::newRow("/ by 0 is drawn again")
        << std::vector<int>{47, 0, 3, 47, 5, 3, 3, 0, 1, 2} << "47 / 5" << QStringList{"10", "11", "12", "9"} << 9 << 2;
    QTest::newRow("/ by 0 twice") << std::vector<int>{1, 0, 3, 2, 0, 3, 8, 4, 3, 0, 0, 1, 2} << "8 / 4"
                                  << QStringList{"2", "3", "4", "5"} << 2 << 0;
    QTest::newRow("0 / 9") << std::vector<int>{0, 9, 3, 0, 0, 1, 2} << "0 / 9" << QStringList{"0", "1", "2", "3"} << 0
                           << 0;
    QTest::newRow("- by 0 is kept") << std::vector<int>{5, 0, 1, 0, 0, 1, 2} << "5 - 0"
                                    << QStringList{"5", "6", "7", "8"} << 5 << 0;
    QTest::newRow("wrong choices repeat three times")
        << std::vector<int>{12, 30, 0, 2, 4, 4, 9, 4, 9, 9, 4, 9, 4, 5, 10, 15} << "12 + 30"
        << QStringList{"48", "53", "42", "58"} << 42 << 0;
}

void TestQuiz::edgeProblems()
{
    QFETCH(std::vector<int>, draws);
    QFETCH(QString, problem);
    QFETCH(QStringList, captions);
    QFETCH(int, risultato);
    QFETCH(int, resto);

    // Posed at start-up, and again as the next problem after another one
    // (whose remainder the next set-up has reset).
    for (bool next : {false, true}) {
        std::vector<int> script = draws;
        if (next)
            script.insert(script.begin(), {47, 5, 3, 0, 0, 1, 2});
        InstalledRandom scripted(script);
        TQuiz quiz;
        quiz.Inizia();
        quiz.PonProblema();
        quiz.CalcolaEDistribuisci();
        if (next) {
            quiz.Resto = 0;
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
        quiz.Resto = 0;
        quiz.PonProblema();
        quiz.CalcolaEDistribuisci();
        CheckQuizInvariants(quiz);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("set-up %1 broke an invariant").arg(i)));
        divisions += quiz.Operatore == 3;
    }
    QVERIFY(divisions > 4000); // all four operators come up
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
    QVERIFY(first != second);
    SetRandomSource(std::move(previous));
}

// random(n) below 1 has no number to give: 0, and no draw is made.
void TestQuiz::noRangeDrawsNothing()
{
    auto asked = std::make_shared<std::vector<int>>();
    InstalledRandom draws(std::vector<int>{}, asked);
    QCOMPARE(Random(0), 0);
    QCOMPARE(Random(-3), 0);
    QVERIFY(asked->empty());
}

void TestQuiz::verdicts_data()
{
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("operatorBox"); // what the user left in it; null: untouched
    QTest::addColumn<bool>("reportFirst");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("verdict");

    const QString s = QString::fromStdString(S);
    const QString untouched;
    const QString wrong42 = "ERRATO!" + s + "RISPOSTA ESATTA=42";
    const QString wrong9 = "ERRATO!" + s + "RISPOSTA ESATTA=9";
    // clang-format off
    QTest::newRow("+ right on 3") << Add << 3 << untouched << false << 3 << "ESATTO!";
    QTest::newRow("+ right on 1") << Add << 1 << untouched << false << 1 << "    ESATTO!";
    QTest::newRow("+ right on 4") << Add << 4 << untouched << false << 4 << "ESATTO!";
    QTest::newRow("+ wrong on 1") << Add << 3 << untouched << false << 1 << wrong42;
    QTest::newRow("+ wrong on 4") << Add << 3 << untouched << false << 4 << wrong42;
    QTest::newRow("/ right on 1: never a remainder") << Div << 1 << untouched << false << 1 << "    ESATTO!";
    QTest::newRow("/ right on 2") << Div << 2 << untouched << false << 2 << "ESATTO!" + s + "RESTO=2";
    QTest::newRow("/ right on 3") << Div << 3 << untouched << false << 3 << "ESATTO!" + s + "RESTO=2";
    QTest::newRow("/ right on 4: mixed case") << Div << 4 << untouched << false << 4 << "ESATTO!" + s + "Resto=2";
    QTest::newRow("/ wrong on 1") << Div << 4 << untouched << false << 1 << wrong9 + s + "RESTO=2";
    QTest::newRow("/ wrong on 2") << Div << 1 << untouched << false << 2 << wrong9 + s + "RESTO=2";
    QTest::newRow("/ wrong on 4: capitals") << Div << 1 << untouched << false << 4 << wrong9 + s + "RESTO=2";
    QTest::newRow("/ exact right on 2") << DivExact << 2 << untouched << false << 2 << "ESATTO!" + s + "RESTO=0";
    QTest::newRow("/ exact right on 4") << DivExact << 4 << untouched << false << 4 << "ESATTO!" + s + "Resto=0";
    QTest::newRow("/ exact wrong") << DivExact << 1 << untouched << false << 3
                                   << "ERRATO!" + s + "RISPOSTA ESATTA=5" + s + "RESTO=0";
    QTest::newRow("+ made / right on 3") << Add << 3 << "/" << false << 3 << "ESATTO!" + s + "RESTO=0";
    QTest::newRow("+ made / right on 1") << Add << 1 << "/" << false << 1 << "    ESATTO!";
    QTest::newRow("+ made / right on 4") << Add << 4 << "/" << false << 4 << "ESATTO!" + s + "Resto=0";
    QTest::newRow("+ made / wrong") << Add << 3 << "/" << false << 1 << wrong42 + s + "RESTO=0";
    QTest::newRow("/ made + right on 3") << Div << 3 << "+" << false << 3 << "ESATTO!";
    QTest::newRow("/ made + wrong") << Div << 3 << "+" << false << 1 << wrong9;
    QTest::newRow("/ with a blank is not /") << Div << 2 << " /" << false << 1 << wrong9;
    QTest::newRow("/ emptied, right on 2") << Div << 2 << QStringLiteral("") << false << 2 << "ESATTO!";
    QTest::newRow("/ emptied, wrong") << Div << 2 << QStringLiteral("") << false << 4 << wrong9;
    QTest::newRow("after report, right on 4") << Div << 4 << untouched << true << 4 << "ESATTO!" + s + "Resto=0";
    QTest::newRow("after report, right on 2") << Div << 2 << untouched << true << 2 << "ESATTO!" + s + "RESTO=0";
    QTest::newRow("after report, right on 1") << Div << 1 << untouched << true << 1 << "    ESATTO!";
    QTest::newRow("after report, wrong") << Div << 4 << untouched << true << 1 << wrong9 + s + "RESTO=0";
    // clang-format on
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
    QVERIFY(said.find('\n') == String::npos);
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
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing blank") << "42 ";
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

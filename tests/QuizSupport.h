// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the quiz's tests and the widget tests: scripted and seeded random
// sources, and the invariants of a posed problem. Nothing here needs a window.

#include "engine/Quiz.h"
#include "runtime/Random.h"

#include <QTest>
#include <deque>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Gives the scripted draws in order and records every range asked for.
// Running out of script or a draw outside the range asked is a test fault.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> draws, std::shared_ptr<std::vector<int>> asked = {})
        : draws_(draws.begin(), draws.end()), asked_(std::move(asked))
    {
    }
    int Next(int n) override
    {
        if (asked_)
            asked_->push_back(n);
        if (draws_.empty())
            throw std::logic_error("scripted draws exhausted");
        const int v = draws_.front();
        draws_.pop_front();
        if (v < 0 || v >= n)
            throw std::logic_error("scripted draw " + std::to_string(v) + " outside 0.." + std::to_string(n - 1));
        return v;
    }

private:
    std::deque<int> draws_;
    std::shared_ptr<std::vector<int>> asked_;
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(unsigned seed) : gen_(seed) {}
    int Next(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }

private:
    std::mt19937 gen_;
};

enum Problem { Add, Div, DivExact };
Q_DECLARE_METATYPE(Problem)

// The draws that pose 12 + 30 = 42, 47 / 5 = 9 r 2 or 40 / 8 = 5 r 0 with the
// right result on choice `position` and the wrong ones drawn as 47 43 62,
// 14 19 24 and 6 7 8.
inline std::vector<int> DrawsFor(Problem problem, int position)
{
    switch (problem) {
    case Add:
        return {12, 30, TQuiz::Addizione, position - 1, 4, 0, 19};
    case Div:
        return {47, 5, TQuiz::Divisione, position - 1, 4, 9, 14};
    case DivExact:
        break;
    }
    return {40, 8, TQuiz::Divisione, position - 1, 0, 1, 2};
}

// The draws of a problem posed after 47 / 5, whose remainder 2 a next
// problem must not inherit.
inline std::vector<int> AfterAnotherProblem(std::vector<int> draws)
{
    const std::vector<int> before = DrawsFor(Div, 1);
    draws.insert(draws.begin(), before.begin(), before.end());
    return draws;
}

// The edge problems, each posed exactly by its draws: the problem as the
// three boxes show it, the four captions as dealt, the result and the
// remainder.
inline void EdgeProblemRows()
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

// Every verdict, byte for byte: on the problem posed by DrawsFor(problem,
// position), with the operator box showing operatorBox (null: as the set-up
// left it), after a score report or not, choice `choice` selected.
inline void VerdictRows()
{
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("operatorBox");
    QTest::addColumn<bool>("reportFirst");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("verdict");

    const QString s(40, ' ');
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

// Captions that are no number: judging one fails with the conversion error.
inline void NoNumberCaptionRows()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing blank") << "42 ";
}

// Everything that must hold after any set-up, in the quiz's own state,
// checked by what the numbers must satisfy, not by working them out again.
inline void CheckQuizInvariants(const TQuiz& q)
{
    const int a = q.PrimoOperando, b = q.SecondoOperando, r = q.Risultato, resto = q.Resto;
    QVERIFY2(static_cast<std::size_t>(q.Operatore) < TQuiz::Operatori.size(),
             qPrintable(QString("operator %1, one of the four").arg(static_cast<int>(q.Operatore))));
    const QString problem =
        QString("%1 %2 %3 = %4 remainder %5: ").arg(a).arg(q.TestoOperatore()).arg(b).arg(r).arg(resto);
    QVERIFY2(a >= 0 && a <= 99 && b >= 0 && b <= 99, qPrintable(problem + "operands from 0 to 99"));
    switch (q.Operatore) {
    case TQuiz::Addizione:
        QVERIFY2(r - b == a, qPrintable(problem + "the sum less the second operand is the first"));
        break;
    case TQuiz::Sottrazione:
        QVERIFY2(r + b == a, qPrintable(problem + "the difference plus the second operand is the first"));
        break;
    case TQuiz::Moltiplicazione:
        QVERIFY2(b == 0 ? r == 0 : r % b == 0 && r / b == a,
                 qPrintable(problem + "the product is a multiple of the second operand, the first times over"));
        break;
    case TQuiz::Divisione:
        QVERIFY2(b != 0 && r * b + resto == a && resto >= 0 && resto < b,
                 qPrintable(problem
                            + "quotient times divisor plus remainder is the first operand, the remainder below the "
                              "divisor"));
        break;
    }
    QVERIFY2(q.Operatore == TQuiz::Divisione || resto == 0, qPrintable(problem + "no remainder but for a division"));
    QVERIFY2(q.Posizione >= 1 && q.Posizione <= 4, qPrintable(problem + "the right result on choice 1 to 4"));
    const int wrong[3] = {q.Alternativa1, q.Alternativa2, q.Alternativa3};
    for (int w : wrong)
        QVERIFY2(w >= r + 1 && w <= r + 20, qPrintable(problem + "each wrong result 1 to 20 above the right one"));
    QVERIFY2(wrong[0] != wrong[1] && wrong[0] != wrong[2] && wrong[1] != wrong[2],
             qPrintable(problem + "three different wrong results"));
    // The right result on its choice; on the others, in choice order, the
    // wrong ones in the order they were drawn.
    QStringList board;
    for (const String& caption : q.Didascalie())
        board << QString::fromStdString(caption);
    QCOMPARE(board.takeAt(q.Posizione - 1), QString::number(r));
    QCOMPARE(board, (QStringList{QString::number(wrong[0]), QString::number(wrong[1]), QString::number(wrong[2])}));
}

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
        return {12, 30, 0, position - 1, 4, 0, 19};
    case Div:
        return {47, 5, 3, position - 1, 4, 9, 14};
    case DivExact:
        break;
    }
    return {40, 8, 3, position - 1, 0, 1, 2};
}

// Everything that must hold after any set-up, in the quiz's own state.
inline void CheckQuizInvariants(const TQuiz& q)
{
    QVERIFY(q.Operatore >= 0 && q.Operatore <= 3);
    const int a = q.PrimoOperando, b = q.SecondoOperando;
    QVERIFY(a >= 0 && a <= 99 && b >= 0 && b <= 99);
    switch (q.Operatore) {
    case 0:
        QCOMPARE(q.Risultato, a + b);
        break;
    case 1:
        QCOMPARE(q.Risultato, a - b);
        break;
    case 2:
        QCOMPARE(q.Risultato, a * b);
        break;
    default:
        QVERIFY(b != 0);
        QCOMPARE(q.Risultato, a / b);
        QCOMPARE(q.Resto, a % b);
        break;
    }
    if (q.Operatore != 3)
        QCOMPARE(q.Resto, 0);
    QVERIFY(q.Posizione >= 1 && q.Posizione <= 4);
    const int r = q.Risultato;
    const int alt[3] = {q.Alternativa1, q.Alternativa2, q.Alternativa3};
    for (int v : alt)
        QVERIFY(v >= r + 1 && v <= r + 20);
    QVERIFY(alt[0] != alt[1] && alt[0] != alt[2] && alt[1] != alt[2]);
    const auto captions = q.Didascalie();
    int next = 0;
    for (int i = 0; i < 4; ++i) {
        const int expected = (i + 1 == q.Posizione) ? r : alt[next++];
        QCOMPARE(captions[static_cast<std::size_t>(i)], std::to_string(expected));
    }
}

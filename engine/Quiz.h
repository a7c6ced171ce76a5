// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quiz without its window: the state of one round of problems, the
// set-up of a problem, the judging of a chosen caption and the score report.
// The window shows what this computes and hands back what the user sees;
// nothing here knows of a widget.

#include "runtime/SysUtils.h"

#include <array>

class TQuiz {
public:
    // The four operators by the number drawn for them, and as the operator
    // box shows each.
    enum TOperatore { Addizione, Sottrazione, Moltiplicazione, Divisione };
    static constexpr std::array<const char*, 4> Operatori{"+", "-", "*", "/"};

    // At start-up: seeds the generator (once in the program's life) and
    // starts the counts and the remainder from zero.
    void Inizia();
    // On CONTINUA, before the next problem: no remainder is left from the
    // last one; the counts and the share run on across problems.
    void Continua();

    // Draws the operands and the operator. A division by 0 has no quotient:
    // such a problem is drawn again, whole.
    void PonProblema();
    // The operator as the operator box shows it.
    const char* TestoOperatore() const { return Operatori[Operatore]; }

    // Draws where the right result goes, works it out (the remainder first,
    // for a division), then draws three distinct wrong results above it.
    void CalcolaEDistribuisci();

    // The four captions as dealt: the right result on choice Posizione, the
    // wrong ones in their drawing order on the others.
    std::array<String, 4> Didascalie() const;

    // Judges choice n (1 to 4) showing caption, with the operator box showing
    // operatore; counts it and returns the verdict. A caption that is no
    // number throws EConvertError and counts nothing.
    String Giudica(int n, const String& caption, const String& operatore);

    // The share of right selections since the last report, as the score box
    // shows it; starts a new count.
    String Punteggio();

    // The state, under the names of the form's design.
    int PrimoOperando = 0;
    int SecondoOperando = 0;
    TOperatore Operatore = Addizione;
    int Risultato = 0;
    int Posizione = 0;
    int Alternativa1 = 0;
    int Alternativa2 = 0;
    int Alternativa3 = 0;
    int Esatte = 0;
    int Resto = 0;
    int Errate = 0;
    double Rapporto = 0.0;
};

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window: its seventeen controls as designed, the quiz it shows, and the
// handlers bound to the controls' events. Each handler reads the widgets,
// asks the quiz and writes what comes back.

#include "engine/Quiz.h"
#include "kit/Button.h"
#include "kit/Edit.h"
#include "kit/Form.h"
#include "kit/Label.h"
#include "kit/Memo.h"
#include "kit/RadioButton.h"
#include "kit/RadioGroup.h"

class TfmContolesto : public TForm {
public:
    TEdit* EdprimoOperando;
    TEdit* EdOperatore;
    TEdit* EdSecondoOperando;
    TRadioGroup* RadioGroup1;
    // The four choices, one mechanism for all: Scelte[n - 1] is choice n.
    TRadioButton* Scelte[4];
    TRadioButton*& RadioButton1 = Scelte[0];
    TRadioButton*& RadioButton2 = Scelte[1];
    TRadioButton*& RadioButton3 = Scelte[2];
    TRadioButton*& RadioButton4 = Scelte[3];
    TMemo* MeRisultato;
    TButton* BtRestart;
    TButton* Button2;
    TEdit* EdPunteggio;
    TButton* Button1;
    TLabel* Label2;
    TLabel* Label3;
    TBitBtn* BitBtn1;
    TMemo* MemoHelp;

    void EdprimoOperandoExit(TObject* Sender);
    void FormCreate(TObject* Sender);
    void BtRestartClick(TObject* Sender);
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void RadioButton3Click(TObject* Sender);
    void RadioButton4Click(TObject* Sender);
    void EdSecondoOperandoExit(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);

    // Builds the window and binds the handlers.
    TfmContolesto();

    // The quiz this window shows.
    TQuiz Quiz;

private:
    // Has the quiz draw a problem and shows it in the three boxes at the top.
    void PonProblema();
    // Empties the choices' captions and clears their marks.
    void SvuotaScelte();
    // Has the quiz work out the result and the wrong ones, and deals the
    // four captions onto the choices.
    void CalcolaEDistribuisci();
    // Judges choice n (1 to 4), the one path of all four: reads its
    // caption and the operator box, shows the verdict.
    void Scegli(int n);
};

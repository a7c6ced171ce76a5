// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quiz: one form with its controls, its quiz state and its handlers.

#include "engine/Quiz.h"
#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Memo.h"
#include "platform/RadioButton.h"
#include "platform/RadioGroup.h"

class TfmContolesto : public TForm {
public:
    TEdit* EdprimoOperando;
    TEdit* EdOperatore;
    TEdit* EdSecondoOperando;
    TRadioGroup* RadioGroup1;
    TRadioButton* RadioButton1;
    TRadioButton* RadioButton2;
    TRadioButton* RadioButton3;
    TRadioButton* RadioButton4;
    TMemo* MeRisultato;
    TButton* BtRestart;
    TButton* Button2;
    TEdit* EdPunteggio;
    TButton* Button1;
    TLabel* Label2;
    TLabel* Label3;
    TBitBtn* BitBtn1;
    TMemo* MemoHelp;

    void EdprimoOperandoExit(TObject* Sender);  // shell
    void FormCreate(TObject* Sender);
    void BtRestartClick(TObject* Sender);
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void RadioButton3Click(TObject* Sender);
    void RadioButton4Click(TObject* Sender);
    void EdSecondoOperandoExit(TObject* Sender); // shell
    void Button2Click(TObject* Sender);
    void Button1Click(TObject* Sender);  // shell
    void BitBtn1Click(TObject* Sender);  // shell

    // Builds the window and binds the handlers (shell).
    TfmContolesto();

    // The quiz this window shows.
    TQuiz Quiz;

private:
    // Writes the drawn problem to the three boxes at the top.
    void MostraProblema();
    // Empties the choices' captions and clears their marks.
    void SvuotaScelte();
    // Deals the quiz's four captions onto the choices.
    void DistribuisciScelte();
    // Judges choice n (1 to 4) and shows its verdict.
    void GiudicaScelta(int n);
};

extern TfmContolesto* fmContolesto;

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quiz: one form with its controls, its quiz state and its handlers.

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

private:
    friend class QuizStateProbe; // tests read the quiz state

    // Draws the operands and the operator, shows them, and returns the
    // operator's number (0 "+", 1 "-", 2 "*", 3 "/").
    int PonProblema();
    // Works out the result, draws the wrong choices and deals all four.
    void CalcolaEDistribuisci(int Operatore);
    // Judges the selected choice. EtichettaResto is the remainder label after
    // a right selection, or nullptr where that choice never adds one.
    void GiudicaScelta(TRadioButton* Scelta, const String& VerdettoEsatto, const char* EtichettaResto);

    int PrimoOperando = 0;
    int SecondoOperando = 0;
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

extern TfmContolesto* fmContolesto;

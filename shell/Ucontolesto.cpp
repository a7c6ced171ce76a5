// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers: each reads what the user sees, asks the quiz, and writes the
// outcome once.

#include "Ucontolesto.h"

void TfmContolesto::PonProblema()
{
    Quiz.PonProblema();
    EdprimoOperando->SetText(IntToStr(Quiz.PrimoOperando));
    EdSecondoOperando->SetText(IntToStr(Quiz.SecondoOperando));
    EdOperatore->SetText(Quiz.TestoOperatore());
}

void TfmContolesto::SvuotaScelte()
{
    for (TRadioButton* scelta : Scelte) {
        scelta->SetCaption("");
        scelta->SetChecked(false);
    }
}

void TfmContolesto::CalcolaEDistribuisci()
{
    Quiz.CalcolaEDistribuisci();
    const auto didascalie = Quiz.Didascalie();
    for (std::size_t i = 0; i < didascalie.size(); ++i)
        Scelte[i]->SetCaption(didascalie[i]);
}

void TfmContolesto::FormCreate(TObject* /*Sender*/)
{
    MemoHelp->SetVisible(false);
    Quiz.Inizia();
    PonProblema();
    MeRisultato->SetText("");
    EdPunteggio->SetText("");
    SvuotaScelte();
    CalcolaEDistribuisci();
}

// The counts run on across problems; the help panel is left as it is.
void TfmContolesto::BtRestartClick(TObject* /*Sender*/)
{
    Quiz.Continua();
    MeRisultato->SetText("");
    PonProblema();
    EdPunteggio->SetText("");
    SvuotaScelte();
    CalcolaEDistribuisci();
}

void TfmContolesto::Scegli(int n)
{
    MemoHelp->SetVisible(false);
    MeRisultato->SetText(Quiz.Giudica(n, Scelte[n - 1]->Caption(), EdOperatore->Text()));
}

void TfmContolesto::RadioButton1Click(TObject* /*Sender*/)
{
    Scegli(1);
}
void TfmContolesto::RadioButton2Click(TObject* /*Sender*/)
{
    Scegli(2);
}
void TfmContolesto::RadioButton3Click(TObject* /*Sender*/)
{
    Scegli(3);
}
void TfmContolesto::RadioButton4Click(TObject* /*Sender*/)
{
    Scegli(4);
}

void TfmContolesto::Button2Click(TObject* /*Sender*/)
{
    EdPunteggio->SetText(Quiz.Punteggio());
}

void TfmContolesto::BitBtn1Click(TObject* /*Sender*/)
{
    MemoHelp->SetVisible(true);
}

void TfmContolesto::Button1Click(TObject* /*Sender*/)
{
    Close();
}

// The operands typed change nothing on the board: the next set-up draws new
// ones.
void TfmContolesto::EdprimoOperandoExit(TObject* /*Sender*/)
{
    Quiz.PrimoOperando = StrToInt(EdprimoOperando->Text());
    MemoHelp->SetVisible(false);
}

void TfmContolesto::EdSecondoOperandoExit(TObject* /*Sender*/)
{
    Quiz.SecondoOperando = StrToInt(EdSecondoOperando->Text());
}

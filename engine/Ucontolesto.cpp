// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ucontolesto.h"

TfmContolesto* fmContolesto = nullptr;

void TfmContolesto::MostraProblema()
{
    EdprimoOperando->SetText(IntToStr(Quiz.PrimoOperando));
    EdSecondoOperando->SetText(IntToStr(Quiz.SecondoOperando));
    EdOperatore->SetText(Quiz.TestoOperatore());
}

void TfmContolesto::SvuotaScelte()
{
    for (TRadioButton* scelta : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        scelta->SetCaption("");
        scelta->SetChecked(false);
    }
}

void TfmContolesto::DistribuisciScelte()
{
    const auto didascalie = Quiz.Didascalie();
    RadioButton1->SetCaption(didascalie[0]);
    RadioButton2->SetCaption(didascalie[1]);
    RadioButton3->SetCaption(didascalie[2]);
    RadioButton4->SetCaption(didascalie[3]);
}

void TfmContolesto::FormCreate(TObject* /*Sender*/)
{
    MemoHelp->SetVisible(false);
    Quiz.Inizia();
    Quiz.PonProblema();
    MostraProblema();
    MeRisultato->SetText("");
    EdPunteggio->SetText("");
    SvuotaScelte();
    Quiz.CalcolaEDistribuisci();
    DistribuisciScelte();
}

void TfmContolesto::BtRestartClick(TObject* /*Sender*/)
{
    Quiz.Resto = 0;
    MeRisultato->SetText("");
    Quiz.PonProblema();
    MostraProblema();
    EdPunteggio->SetText("");
    SvuotaScelte();
    Quiz.CalcolaEDistribuisci();
    DistribuisciScelte();
}

void TfmContolesto::GiudicaScelta(int n)
{
    TRadioButton* scelte[4] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    MemoHelp->SetVisible(false);
    MeRisultato->SetText(Quiz.Giudica(n, scelte[n - 1]->Caption(), EdOperatore->Text()));
}

void TfmContolesto::RadioButton1Click(TObject* /*Sender*/)
{
    GiudicaScelta(1);
}

void TfmContolesto::RadioButton2Click(TObject* /*Sender*/)
{
    GiudicaScelta(2);
}

void TfmContolesto::RadioButton3Click(TObject* /*Sender*/)
{
    GiudicaScelta(3);
}

void TfmContolesto::RadioButton4Click(TObject* /*Sender*/)
{
    GiudicaScelta(4);
}

void TfmContolesto::Button2Click(TObject* /*Sender*/)
{
    EdPunteggio->SetText(Quiz.Punteggio());
}

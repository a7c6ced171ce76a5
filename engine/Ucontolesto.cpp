// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ucontolesto.h"

#include "platform/ExtendedMath.h"
#include "platform/Random.h"

TfmContolesto* fmContolesto = nullptr;

namespace {
const char* const Operatori[4] = {"+", "-", "*", "/"};
// The only separator between the parts of a verdict.
const String Spazi(40, ' ');
} // namespace

int TfmContolesto::PonProblema()
{
    int Operatore = 0;
    // A division by 0 has no quotient: such a problem is drawn again, whole.
    do {
        PrimoOperando = Random(100);
        EdprimoOperando->SetText(IntToStr(PrimoOperando));
        SecondoOperando = Random(100);
        EdSecondoOperando->SetText(IntToStr(SecondoOperando));
        Operatore = Random(4);
        EdOperatore->SetText(Operatori[Operatore]);
    } while (Operatore == 3 && SecondoOperando == 0);
    return Operatore;
}

void TfmContolesto::CalcolaEDistribuisci(int Operatore)
{
    Posizione = Random(4) + 1;

    switch (Operatore) {
    case 0:
        Risultato = PrimoOperando + SecondoOperando;
        break;
    case 1:
        Risultato = PrimoOperando - SecondoOperando;
        break;
    case 2:
        Risultato = PrimoOperando * SecondoOperando;
        break;
    default:
        Resto = PrimoOperando % SecondoOperando;
        Risultato = PrimoOperando / SecondoOperando;
        break;
    }

    do {
        Alternativa1 = Risultato + 1 + Random(20);
        Alternativa2 = Risultato + 1 + Random(20);
        Alternativa3 = Risultato + 1 + Random(20);
    } while (Alternativa1 == Alternativa2 || Alternativa1 == Alternativa3 || Alternativa2 == Alternativa3);

    const String Esatto = IntToStr(Risultato);
    const String A1 = IntToStr(Alternativa1);
    const String A2 = IntToStr(Alternativa2);
    const String A3 = IntToStr(Alternativa3);
    switch (Posizione) {
    case 1:
        RadioButton1->SetCaption(Esatto);
        RadioButton2->SetCaption(A1);
        RadioButton3->SetCaption(A2);
        RadioButton4->SetCaption(A3);
        break;
    case 2:
        RadioButton1->SetCaption(A1);
        RadioButton2->SetCaption(Esatto);
        RadioButton3->SetCaption(A2);
        RadioButton4->SetCaption(A3);
        break;
    case 3:
        RadioButton1->SetCaption(A1);
        RadioButton2->SetCaption(A2);
        RadioButton3->SetCaption(Esatto);
        RadioButton4->SetCaption(A3);
        break;
    default:
        RadioButton1->SetCaption(A1);
        RadioButton2->SetCaption(A2);
        RadioButton3->SetCaption(A3);
        RadioButton4->SetCaption(Esatto);
        break;
    }
}

void TfmContolesto::FormCreate(TObject* /*Sender*/)
{
    MemoHelp->SetVisible(false);
    Randomize();
    Resto = 0;
    Esatte = 0;
    Errate = 0;
    const int Operatore = PonProblema();
    MeRisultato->SetText("");
    EdPunteggio->SetText("");
    RadioButton1->SetCaption("");
    RadioButton2->SetCaption("");
    RadioButton3->SetCaption("");
    RadioButton4->SetCaption("");
    CalcolaEDistribuisci(Operatore);
}

void TfmContolesto::BtRestartClick(TObject* /*Sender*/)
{
    Resto = 0;
    MeRisultato->SetText("");
    const int Operatore = PonProblema();
    EdPunteggio->SetText("");
    RadioButton1->SetCaption("");
    RadioButton2->SetCaption("");
    RadioButton3->SetCaption("");
    RadioButton4->SetCaption("");
    RadioButton1->SetChecked(false);
    RadioButton2->SetChecked(false);
    RadioButton3->SetChecked(false);
    RadioButton4->SetChecked(false);
    CalcolaEDistribuisci(Operatore);
}

void TfmContolesto::GiudicaScelta(TRadioButton* Scelta, const String& VerdettoEsatto, const char* EtichettaResto)
{
    MemoHelp->SetVisible(false);
    const int Valore = StrToInt(Scelta->Caption());
    if (Valore == Risultato) {
        Esatte += 1;
        MeRisultato->SetText(VerdettoEsatto);
        if (EtichettaResto && EdOperatore->Text() == "/")
            MeRisultato->SetText(MeRisultato->Text() + Spazi + EtichettaResto + IntToStr(Resto));
    } else {
        Errate += 1;
        MeRisultato->SetText("ERRATO!" + Spazi + "RISPOSTA ESATTA=" + IntToStr(Risultato));
        if (EdOperatore->Text() == "/")
            MeRisultato->SetText(MeRisultato->Text() + Spazi + "RESTO=" + IntToStr(Resto));
    }
}

void TfmContolesto::RadioButton1Click(TObject* /*Sender*/)
{
    GiudicaScelta(RadioButton1, "    ESATTO!", nullptr);
}

void TfmContolesto::RadioButton2Click(TObject* /*Sender*/)
{
    GiudicaScelta(RadioButton2, "ESATTO!", "RESTO=");
}

void TfmContolesto::RadioButton3Click(TObject* /*Sender*/)
{
    GiudicaScelta(RadioButton3, "ESATTO!", "RESTO=");
}

void TfmContolesto::RadioButton4Click(TObject* /*Sender*/)
{
    GiudicaScelta(RadioButton4, "ESATTO!", "Resto=");
}

void TfmContolesto::Button2Click(TObject* /*Sender*/)
{
    const int Totale = Esatte + Errate;
    if (Totale != 0)
        Rapporto = DivideExtended(Esatte, Totale);
    const int Percentuale = static_cast<int>(RoundExtendedProduct(Rapporto, 100));
    EdPunteggio->SetText("PUNTEGGIO=" + IntToStr(Percentuale) + "%");
    Esatte = 0;
    Errate = 0;
    Resto = 0;
}

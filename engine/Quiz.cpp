// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Quiz.h"

#include "runtime/ExtendedMath.h"
#include "runtime/Random.h"

namespace {

// The only separator between the parts of a verdict.
const String Spazi(40, ' ');

// What a right selection says on each choice, and the label of the remainder
// line it adds on a division (none on the first). A wrong selection says the
// same on every choice.
struct TVerdettoEsatto {
    const char* Testo;
    const char* EtichettaResto;
};
constexpr TVerdettoEsatto VerdettiEsatti[4] = {
    {"    ESATTO!", nullptr},
    {"ESATTO!", "RESTO="},
    {"ESATTO!", "RESTO="},
    {"ESATTO!", "Resto="},
};

} // namespace

void TQuiz::Inizia()
{
    Randomize();
    Resto = 0;
    Esatte = 0;
    Errate = 0;
}

void TQuiz::Continua()
{
    Resto = 0;
}

void TQuiz::PonProblema()
{
    do {
        PrimoOperando = Random(100);
        SecondoOperando = Random(100);
        Operatore = static_cast<TOperatore>(Random(4));
    } while (Operatore == Divisione && SecondoOperando == 0);
}

void TQuiz::CalcolaEDistribuisci()
{
    Posizione = Random(4) + 1;

    switch (Operatore) {
    case Addizione:
        Risultato = PrimoOperando + SecondoOperando;
        break;
    case Sottrazione:
        Risultato = PrimoOperando - SecondoOperando;
        break;
    case Moltiplicazione:
        Risultato = PrimoOperando * SecondoOperando;
        break;
    case Divisione:
        Resto = PrimoOperando % SecondoOperando;
        Risultato = PrimoOperando / SecondoOperando;
    }

    do {
        Alternativa1 = Risultato + 1 + Random(20);
        Alternativa2 = Risultato + 1 + Random(20);
        Alternativa3 = Risultato + 1 + Random(20);
    } while (Alternativa1 == Alternativa2 || Alternativa1 == Alternativa3 || Alternativa2 == Alternativa3);
}

std::array<String, 4> TQuiz::Didascalie() const
{
    const int sbagliate[3] = {Alternativa1, Alternativa2, Alternativa3};
    std::array<String, 4> didascalie;
    int prossima = 0;
    for (int n = 1; n <= 4; ++n)
        didascalie[static_cast<std::size_t>(n - 1)] = IntToStr(n == Posizione ? Risultato : sbagliate[prossima++]);
    return didascalie;
}

String TQuiz::Giudica(int n, const String& caption, const String& operatore)
{
    const int Valore = StrToInt(caption);
    const bool divisione = operatore == Operatori[Divisione];
    if (Valore == Risultato) {
        Esatte += 1;
        const TVerdettoEsatto& v = VerdettiEsatti[n - 1];
        if (v.EtichettaResto && divisione)
            return v.Testo + Spazi + v.EtichettaResto + IntToStr(Resto);
        return v.Testo;
    }
    Errate += 1;
    String verdetto = "ERRATO!" + Spazi + "RISPOSTA ESATTA=" + IntToStr(Risultato);
    if (divisione)
        verdetto += Spazi + "RESTO=" + IntToStr(Resto);
    return verdetto;
}

String TQuiz::Punteggio()
{
    const int Totale = Esatte + Errate;
    if (Totale != 0)
        Rapporto = DivideExtended(Esatte, Totale);
    const int Percentuale = static_cast<int>(RoundExtendedProduct(Rapporto, 100));
    Esatte = 0;
    Errate = 0;
    Resto = 0;
    return "PUNTEGGIO=" + IntToStr(Percentuale) + "%";
}

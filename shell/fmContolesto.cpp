// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as designed: every control at its place, in creation order
// (which is also the stacking order, bottom to top), with its font, colour,
// text at start, tab order and event binding.

#include "engine/Ucontolesto.h"

#include <QApplication>
#include <QImage>

namespace {

const TFont Window{19};

template <class TControl>
TControl* Place(TControl* control, int left, int top, int width, int height, const TFont& font)
{
    ApplyFont(control, font);
    ApplyBounds(control, left, top, width, height);
    return control;
}

void Describe(QWidget* control, const char* name, const char* description)
{
    if (*name)
        control->setAccessibleName(QString::fromUtf8(name));
    if (*description)
        control->setAccessibleDescription(QString::fromUtf8(description));
}

} // namespace

TfmContolesto::TfmContolesto()
{
    setObjectName(QStringLiteral("fmContolesto"));
    SetCaption("Contolesto");
    SetBounds(60, 116, 795, 599);
    SetColor(TColor::clBtnFace);
    SetFont(Window);
    setWindowIcon(QIcon(QStringLiteral(":/contolesto/contolesto.xpm")));

    //                                                   left  top  width height  font
    Label2            = Place(new TLabel(this, "Label2"),            200,  16, 233,  29, {24, false, TColor::clRed});
    Label3            = Place(new TLabel(this, "Label3"),            560,  16, 198,  16, {13});
    EdprimoOperando   = Place(new TEdit(this, "EdprimoOperando"),     32,  72, 209,  45, {32, true});
    EdOperatore       = Place(new TEdit(this, "EdOperatore"),        288,  72,  33,  45, {32});
    EdSecondoOperando = Place(new TEdit(this, "EdSecondoOperando"),  344,  72, 417,  45, {32});
    RadioGroup1       = Place(new TRadioGroup(this, "RadioGroup1"),   32, 144, 249, 241, {13});
    RadioButton1      = Place(new TRadioButton(this, "RadioButton1"), 56, 192, 113,  25, {32, true});
    RadioButton2      = Place(new TRadioButton(this, "RadioButton2"), 56, 240, 113,  33, {32, true});
    RadioButton3      = Place(new TRadioButton(this, "RadioButton3"), 56, 288, 113,  33, {32, true});
    RadioButton4      = Place(new TRadioButton(this, "RadioButton4"), 56, 336, 113,  33, {32, true});
    MeRisultato       = Place(new TMemo(this, "MeRisultato"),        344, 144, 417, 233, {24, false, TColor::clRed});
    BtRestart         = Place(new TButton(this, "BtRestart"),         32, 392, 105,  65, Window);
    Button2           = Place(new TButton(this, "Button2"),          160, 392, 121,  65, Window);
    EdPunteggio       = Place(new TEdit(this, "EdPunteggio"),        344, 416, 409,  32, Window);
    Button1           = Place(new TButton(this, "Button1"),           32, 488, 249,  41, Window);
    BitBtn1           = Place(new TBitBtn(this, "BitBtn1"),          560,  40, 201,  25, {13});
    MemoHelp          = Place(new TMemo(this, "MemoHelp"),           344, 144, 417, 233, Window);

    Label2->SetCaption("CONTOLESTO");
    Label3->SetCaption("Risoluzione consigliata: 1024*768");
    RadioGroup1->SetColor(TColor::clWhite);
    for (TRadioButton* choice : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        ApplyBackground(choice, TColor::clWhite);
    BtRestart->SetCaption("CONTINUA");
    Button2->SetCaption("PUNTEGGIO");
    Button1->SetCaption("ESCI");
    BitBtn1->SetCaption(String(16, ' ') + "AIUTO");
    BitBtn1->SetGlyph(QImage(QStringLiteral(":/contolesto/aiuto-glyph.xpm")), 2);
    MemoHelp->SetLines({
        "Clicca sulla risposta che ritieni esatta.",
        "Su questa finestra ti verrà detto se la ",
        "risposta è esatta e, nel caso di errore, ti verrà ",
        "indicato il risultato.",
        "Per continuare clicca su CONTINUA.",
        "Premendo PUNTEGGIO si otterrà il punteggio ",
        "percentuale conseguito.",
        "Per uscire dal programma premi ESCI.",
    });

    // What a screen reader says. A choice is named by its caption, the number
    // to read out, so only its description is set here.
    Describe(EdprimoOperando, "Primo operando", "Il primo numero del problema");
    Describe(EdOperatore, "Operatore", "L'operazione: + - * oppure /");
    Describe(EdSecondoOperando, "Secondo operando", "Il secondo numero del problema");
    Describe(RadioGroup1, "Risposte", "");
    Describe(RadioButton1, "", "Risposta 1");
    Describe(RadioButton2, "", "Risposta 2");
    Describe(RadioButton3, "", "Risposta 3");
    Describe(RadioButton4, "", "Risposta 4");
    Describe(MeRisultato, "Esito", "Dice se la risposta scelta \u00e8 esatta");
    Describe(BtRestart, "CONTINUA", "Propone un nuovo problema");
    Describe(Button2, "PUNTEGGIO", "Mostra la percentuale di risposte esatte");
    Describe(EdPunteggio, "Punteggio", "La percentuale di risposte esatte");
    Describe(Button1, "ESCI", "Chiude il programma");
    Describe(BitBtn1, "AIUTO", "Mostra l'aiuto");
    Describe(MemoHelp, "Aiuto", "Come si usa il programma");

    for (QWidget* control : std::initializer_list<QWidget*>{
             EdprimoOperando, EdOperatore, EdSecondoOperando, RadioGroup1, RadioButton1, RadioButton2,
             RadioButton3, RadioButton4, MeRisultato, BtRestart, Button2, EdPunteggio, Button1, BitBtn1,
             MemoHelp})
        AddToTabOrder(control);

    // Keyboard play: no choice is a tab stop before one is selected.
    RadioButton1->SetShortcut(QKeySequence(Qt::ALT | Qt::Key_1));
    RadioButton2->SetShortcut(QKeySequence(Qt::ALT | Qt::Key_2));
    RadioButton3->SetShortcut(QKeySequence(Qt::ALT | Qt::Key_3));
    RadioButton4->SetShortcut(QKeySequence(Qt::ALT | Qt::Key_4));

    OnCreate = Bind(this, &TfmContolesto::FormCreate);
    EdprimoOperando->OnExit = Bind(this, &TfmContolesto::EdprimoOperandoExit);
    EdSecondoOperando->OnExit = Bind(this, &TfmContolesto::EdSecondoOperandoExit);
    BtRestart->OnClick = Bind(this, &TfmContolesto::BtRestartClick);
    RadioButton1->OnClick = Bind(this, &TfmContolesto::RadioButton1Click);
    RadioButton2->OnClick = Bind(this, &TfmContolesto::RadioButton2Click);
    RadioButton3->OnClick = Bind(this, &TfmContolesto::RadioButton3Click);
    RadioButton4->OnClick = Bind(this, &TfmContolesto::RadioButton4Click);
    Button2->OnClick = Bind(this, &TfmContolesto::Button2Click);
    Button1->OnClick = Bind(this, &TfmContolesto::Button1Click);
    BitBtn1->OnClick = Bind(this, &TfmContolesto::BitBtn1Click);
}

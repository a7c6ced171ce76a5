// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as designed: every control at its place, in creation order
// (which is also the stacking order, bottom to top), with its font, colour,
// text at start, tab order and event binding, and what a screen reader is
// told after each event.

#include "engine/Ucontolesto.h"
#include "platform/Accessibility.h"
#include "shell/Layout.h"

#include <QApplication>
#include <QImage>
#include <stdexcept>
#include <string>

namespace {

using enum TControlKind;

template <class TControl>
TControl* Place(TControl* control)
{
    const TControlPlace& place = PlaceOf(control->objectName().toStdString());
    ApplyFont(control, place.Font);
    ApplyBounds(control, place.Left, place.Top, place.Width, place.Height);
    return control;
}

void Describe(QWidget* control, const char* name, const char* description)
{
    if (*name)
        control->setAccessibleName(QString::fromUtf8(name));
    if (*description)
        control->setAccessibleDescription(QString::fromUtf8(description));
}

// The problem as the pupil hears it: the operator as a word.
String Problem(const TfmContolesto& f)
{
    const String op = f.EdOperatore->Text();
    const String word = op == "+" ? "pi\u00f9" : op == "-" ? "meno" : op == "*" ? "per" : op == "/" ? "diviso" : op;
    return "Quanto fa " + f.EdprimoOperando->Text() + " " + word + " " + f.EdSecondoOperando->Text() + "?";
}

String Choices(const TfmContolesto& f)
{
    String said;
    int n = 0;
    for (const TRadioButton* choice : {f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton4}) {
        ++n;
        said += (n > 1 ? " Risposta " : "Risposta ") + IntToStr(n) + ": " + choice->Caption() + ".";
    }
    return said;
}

// The handler, then what the user is to hear of its outcome; a handler that
// fails says nothing.
TNotifyEvent Announcing(TNotifyEvent handler, TAnnouncer* announcer, std::function<String()> outcome)
{
    return [handler = std::move(handler), announcer, outcome = std::move(outcome)](TObject* sender) {
        handler(sender);
        announcer->Say(outcome());
    };
}

} // namespace

const TWindowBounds WindowBounds{60, 116, 795, 599};
const TFont WindowFont{19};

const TControlPlace WindowLayout[17] = {
    // control             kind         left  top  width height  font
    {"Label2",             Label,        200,  16, 233,  29, {24, false, TColor::clRed}},
    {"Label3",             Label,        560,  16, 198,  16, {13}},
    {"EdprimoOperando",    Edit,          32,  72, 209,  45, {32, true}},
    {"EdOperatore",        Edit,         288,  72,  33,  45, {32}},
    {"EdSecondoOperando",  Edit,         344,  72, 417,  45, {32}},
    {"RadioGroup1",        Frame,         32, 144, 249, 241, {13}},
    {"RadioButton1",       Choice,        56, 192, 113,  25, {32, true}},
    {"RadioButton2",       Choice,        56, 240, 113,  33, {32, true}},
    {"RadioButton3",       Choice,        56, 288, 113,  33, {32, true}},
    {"RadioButton4",       Choice,        56, 336, 113,  33, {32, true}},
    {"MeRisultato",        Memo,         344, 144, 417, 233, {24, false, TColor::clRed}},
    {"BtRestart",          Button,        32, 392, 105,  65, WindowFont},
    {"Button2",            Button,       160, 392, 121,  65, WindowFont},
    {"EdPunteggio",        Edit,         344, 416, 409,  32, WindowFont},
    {"Button1",            Button,        32, 488, 249,  41, WindowFont},
    {"BitBtn1",            GlyphButton,  560,  40, 201,  25, {13}},
    {"MemoHelp",           Memo,         344, 144, 417, 233, WindowFont},
};

const TControlPlace& PlaceOf(std::string_view name)
{
    for (const TControlPlace& place : WindowLayout)
        if (name == place.Name)
            return place;
    throw std::logic_error("no control named " + std::string(name) + " in the layout");
}

TfmContolesto::TfmContolesto()
{
    setObjectName(QStringLiteral("fmContolesto"));
    SetCaption("Contolesto");
    SetBounds(WindowBounds.Left, WindowBounds.Top, WindowBounds.Width, WindowBounds.Height);
    SetColor(TColor::clBtnFace);
    SetFont(WindowFont);
    setWindowIcon(QIcon(QStringLiteral(":/contolesto/contolesto.xpm")));

    // In creation order, each at its place in the layout.
    Label2            = Place(new TLabel(this, "Label2"));
    Label3            = Place(new TLabel(this, "Label3"));
    EdprimoOperando   = Place(new TEdit(this, "EdprimoOperando"));
    EdOperatore       = Place(new TEdit(this, "EdOperatore"));
    EdSecondoOperando = Place(new TEdit(this, "EdSecondoOperando"));
    RadioGroup1       = Place(new TRadioGroup(this, "RadioGroup1"));
    RadioButton1      = Place(new TRadioButton(this, "RadioButton1"));
    RadioButton2      = Place(new TRadioButton(this, "RadioButton2"));
    RadioButton3      = Place(new TRadioButton(this, "RadioButton3"));
    RadioButton4      = Place(new TRadioButton(this, "RadioButton4"));
    MeRisultato       = Place(new TMemo(this, "MeRisultato"));
    BtRestart         = Place(new TButton(this, "BtRestart"));
    Button2           = Place(new TButton(this, "Button2"));
    EdPunteggio       = Place(new TEdit(this, "EdPunteggio"));
    Button1           = Place(new TButton(this, "Button1"));
    BitBtn1           = Place(new TBitBtn(this, "BitBtn1"));
    MemoHelp          = Place(new TMemo(this, "MemoHelp"));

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

    // Heard whatever has the focus: the problem when one is posed, the verdict
    // as the panel shows it, the score; F2 says the problem and the choices.
    // The announcer lies outside the client area, which holds the controls.
    auto* announcer = new TAnnouncer(this, "Annunci");
    const auto problem = [this] { return Problem(*this); };
    const auto verdict = [this] { return MeRisultato->Text(); };
    AddShortcut(QKeySequence(Qt::Key_F2),
                [this, announcer](TObject*) { announcer->Say(Problem(*this) + " " + Choices(*this)); });

    OnCreate = Announcing(Bind(this, &TfmContolesto::FormCreate), announcer, problem);
    EdprimoOperando->OnExit = Bind(this, &TfmContolesto::EdprimoOperandoExit);
    EdSecondoOperando->OnExit = Bind(this, &TfmContolesto::EdSecondoOperandoExit);
    BtRestart->OnClick = Announcing(Bind(this, &TfmContolesto::BtRestartClick), announcer, problem);
    RadioButton1->OnClick = Announcing(Bind(this, &TfmContolesto::RadioButton1Click), announcer, verdict);
    RadioButton2->OnClick = Announcing(Bind(this, &TfmContolesto::RadioButton2Click), announcer, verdict);
    RadioButton3->OnClick = Announcing(Bind(this, &TfmContolesto::RadioButton3Click), announcer, verdict);
    RadioButton4->OnClick = Announcing(Bind(this, &TfmContolesto::RadioButton4Click), announcer, verdict);
    Button2->OnClick = Announcing(Bind(this, &TfmContolesto::Button2Click), announcer,
                                  [this] { return EdPunteggio->Text(); });
    Button1->OnClick = Bind(this, &TfmContolesto::Button1Click);
    BitBtn1->OnClick = Bind(this, &TfmContolesto::BitBtn1Click);
}

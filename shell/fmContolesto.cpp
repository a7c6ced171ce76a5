// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as designed: every control of the layout table created by
// its kind at its place, in creation order (which is also the stacking
// order, bottom to top), with its font, colour, text at start, tab order and
// event binding, and what a screen reader is told after each event.

#include "kit/Accessibility.h"
#include "shell/Layout.h"
#include "shell/Ucontolesto.h"

// The images as C arrays: decoded straight from memory, with no image reader
// to pick and none of the toolkit's image plugins to load.
#include "shell/icons/aiuto-glyph.xpm"
#include "shell/icons/contolesto.xpm"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <stdexcept>
#include <string>

namespace {

QWidget* Create(TForm* form, const TControlPlace& place)
{
    switch (place.Kind) {
    case TControlKind::Label:
        return new TLabel(form, place.Name);
    case TControlKind::Edit:
        return new TEdit(form, place.Name);
    case TControlKind::Frame:
        return new TRadioGroup(form, place.Name);
    case TControlKind::Choice:
        return new TRadioButton(form, place.Name);
    case TControlKind::Memo:
        return new TMemo(form, place.Name);
    case TControlKind::Button:
        return new TButton(form, place.Name);
    case TControlKind::GlyphButton:
        break;
    }
    return new TBitBtn(form, place.Name);
}

// The control the table created under name; its field's type must be the
// class of the row's kind.
template <class TControl>
TControl* Control(TForm* form, const std::string& name)
{
    auto* control = dynamic_cast<TControl*>(
        form->ClientArea()->findChild<QWidget*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly));
    if (!control)
        throw std::logic_error("the layout has no control " + name + " of that kind");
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
    for (int n = 1; n <= 4; ++n)
        said += (n > 1 ? " Risposta " : "Risposta ") + IntToStr(n) + ": " + f.Scelte[n - 1]->Caption() + ".";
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

TfmContolesto::TfmContolesto()
{
    setObjectName(QStringLiteral("fmContolesto"));
    SetCaption("Contolesto");
    SetBounds(WindowBounds.Left, WindowBounds.Top, WindowBounds.Width, WindowBounds.Height);
    SetColor(TColor::clBtnFace);
    SetFont(WindowFont);
    setWindowIcon(QIcon(QPixmap::fromImage(QImage(contolesto))));

    // In creation order, each of its kind at its place. Every control but
    // the labels is in the tab order, in that same order.
    for (const TControlPlace& place : WindowLayout) {
        QWidget* control = Create(this, place);
        ApplyFont(control, place.Font);
        ApplyBounds(control, place.Left, place.Top, place.Width, place.Height);
        if (place.Kind != TControlKind::Label)
            AddToTabOrder(control);
    }
    EdprimoOperando = Control<TEdit>(this, "EdprimoOperando");
    EdOperatore = Control<TEdit>(this, "EdOperatore");
    EdSecondoOperando = Control<TEdit>(this, "EdSecondoOperando");
    RadioGroup1 = Control<TRadioGroup>(this, "RadioGroup1");
    for (int n = 1; n <= 4; ++n)
        Scelte[n - 1] = Control<TRadioButton>(this, "RadioButton" + std::to_string(n));
    MeRisultato = Control<TMemo>(this, "MeRisultato");
    BtRestart = Control<TButton>(this, "BtRestart");
    Button2 = Control<TButton>(this, "Button2");
    EdPunteggio = Control<TEdit>(this, "EdPunteggio");
    Button1 = Control<TButton>(this, "Button1");
    Label2 = Control<TLabel>(this, "Label2");
    Label3 = Control<TLabel>(this, "Label3");
    BitBtn1 = Control<TBitBtn>(this, "BitBtn1");
    MemoHelp = Control<TMemo>(this, "MemoHelp");

    Label2->SetCaption("CONTOLESTO");
    Label3->SetCaption("Risoluzione consigliata: 1024*768");
    RadioGroup1->SetColor(TColor::clWhite);
    BtRestart->SetCaption("CONTINUA");
    Button2->SetCaption("PUNTEGGIO");
    Button1->SetCaption("ESCI");
    BitBtn1->SetCaption(String(16, ' ') + "AIUTO");
    BitBtn1->SetGlyph(QImage(aiuto_glyph), 2);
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
    Describe(MeRisultato, "Esito", "Dice se la risposta scelta \u00e8 esatta");
    Describe(BtRestart, "CONTINUA", "Propone un nuovo problema");
    Describe(Button2, "PUNTEGGIO", "Mostra la percentuale di risposte esatte");
    Describe(EdPunteggio, "Punteggio", "La percentuale di risposte esatte");
    Describe(Button1, "ESCI", "Chiude il programma");
    Describe(BitBtn1, "AIUTO", "Mostra l'aiuto");
    Describe(MemoHelp, "Aiuto", "Come si usa il programma");

    // Heard whatever has the focus: the problem when one is posed, the verdict
    // as the panel shows it, the score; F2 says the problem and the choices.
    // The announcer lies outside the client area, which holds the controls.
    auto* announcer = new TAnnouncer(this, "Annunci");
    const auto problem = [this] { return Problem(*this); };
    const auto verdict = [this] { return MeRisultato->Text(); };
    AddShortcut(QKeySequence(Qt::Key_F2),
                [this, announcer](TObject*) { announcer->Say(Problem(*this) + " " + Choices(*this)); });

    // The choices: white like their frame, described by their number,
    // selected by Alt and their number (no choice is a tab stop before one
    // is selected), and judged on one path.
    using Handler = void (TfmContolesto::*)(TObject*);
    const Handler judging[4] = {&TfmContolesto::RadioButton1Click, &TfmContolesto::RadioButton2Click,
                                &TfmContolesto::RadioButton3Click, &TfmContolesto::RadioButton4Click};
    const Qt::Key digits[4] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    for (std::size_t i = 0; i < 4; ++i) {
        TRadioButton* choice = Scelte[i];
        ApplyBackground(choice, TColor::clWhite);
        Describe(choice, "", ("Risposta " + std::to_string(i + 1)).c_str());
        choice->SetShortcut(QKeySequence(Qt::ALT | digits[i]));
        choice->OnClick = Announcing(Bind(this, judging[i]), announcer, verdict);
    }

    OnCreate = Announcing(Bind(this, &TfmContolesto::FormCreate), announcer, problem);
    EdprimoOperando->OnExit = Bind(this, &TfmContolesto::EdprimoOperandoExit);
    EdSecondoOperando->OnExit = Bind(this, &TfmContolesto::EdSecondoOperandoExit);
    BtRestart->OnClick = Announcing(Bind(this, &TfmContolesto::BtRestartClick), announcer, problem);
    Button2->OnClick = Announcing(Bind(this, &TfmContolesto::Button2Click), announcer,
                                  [this] { return EdPunteggio->Text(); });
    Button1->OnClick = Bind(this, &TfmContolesto::Button1Click);
    BitBtn1->OnClick = Bind(this, &TfmContolesto::BitBtn1Click);
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's small commands: the help panel, leaving, and taking back what
// the user typed into the operand boxes.

#include "engine/Ucontolesto.h"

void TfmContolesto::BitBtn1Click(TObject* /*Sender*/)
{
    MemoHelp->SetVisible(true);
}

void TfmContolesto::Button1Click(TObject* /*Sender*/)
{
    Close();
}

void TfmContolesto::EdprimoOperandoExit(TObject* /*Sender*/)
{
    Quiz.PrimoOperando = StrToInt(EdprimoOperando->Text());
    MemoHelp->SetVisible(false);
}

void TfmContolesto::EdSecondoOperandoExit(TObject* /*Sender*/)
{
    Quiz.SecondoOperando = StrToInt(EdSecondoOperando->Text());
}

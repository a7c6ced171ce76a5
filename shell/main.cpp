// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/Application.h"
#include "shell/Ucontolesto.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    TfmContolesto* fmContolesto = nullptr;
    application.CreateForm(fmContolesto);
    return application.Run();
}

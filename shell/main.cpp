// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Ucontolesto.h"
#include "platform/Application.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(fmContolesto);
    return application.Run();
}

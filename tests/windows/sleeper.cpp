// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A Windows program that never ends, for the test that nothing run under
// Wine can hang (hangs.sh): it sleeps for ever, whatever it is given.
#include <windows.h>

int main()
{
    for (;;)
        Sleep(INFINITE);
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A Windows program that never ends, for the test that nothing run under
// Wine can hang (hangs.sh): it sleeps for ever. With /detach it starts a
// copy of itself, detached, that sleeps for ever, and ends at once, as an
// installer ends that leaves a process of its own behind.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "/detach") == 0) {
        char path[MAX_PATH];
        if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0)
            return 1;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(path, nullptr, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                            &process))
            return 1;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 0;
    }
    for (;;)
        Sleep(INFINITE);
}

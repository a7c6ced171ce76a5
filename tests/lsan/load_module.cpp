// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads MODULE, calls its function NAME, closes it and exits, as the program
// does with the graphics driver on Wayland.
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto call = reinterpret_cast<void (*)()>(dlsym(module, argv[2]));
    if (!call)
        return 2;
    call();
    dlclose(module);
    return 0;
}

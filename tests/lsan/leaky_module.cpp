// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A loadable library that keeps a buffer in a global of its own, as a
// graphics driver keeps its tables, or loses one, as a real leak does.
#include <cstdlib>

namespace {
void* kept = nullptr;
void* volatile last = nullptr;
} // namespace

extern "C" void keep()
{
    kept = std::realloc(kept, 128);
}

extern "C" void lose()
{
    last = std::realloc(nullptr, 128);
    last = nullptr;
}

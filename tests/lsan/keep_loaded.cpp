// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into the sanitizer build's program only. LeakSanitizer looks for
// leaks at exit, when a library that was closed before (Mesa's driver, which
// EGL unloads when Qt ends its display) is no longer there: what only that
// library's globals held looks leaked, and what it allocated has a stack
// that ends in "<unknown module>", which no suppression by library can
// match. So libraries stay loaded to the end: each report has a whole stack.
// The executable's definition comes first for every library's calls.
extern "C" int dlclose(void*)
{
    return 0;
}

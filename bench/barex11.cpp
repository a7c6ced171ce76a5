// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display server's floor: one bare X11 window of the same size.
#include <X11/Xlib.h>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 60, 116, 795, 599, 0, 0,
                                         WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, w, "Bare");
    XSelectInput(display, w, ExposureMask);
    XMapWindow(display, w);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Click to verdict in a real X server: presses CONTINUA, waits for the empty
// verdict panel, then presses choice 1 with XTest and measures the time until
// the verdict panel's pixels change in the server's framebuffer.
// usage: clickverdict ROUNDS   (the program's window at 60,116, no window manager)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

Display* display;
const int WindowX = 60, WindowY = 116;
// The first line of the verdict panel.
const int RegionX = WindowX + 348, RegionY = WindowY + 150, RegionW = 300, RegionH = 24;

std::vector<unsigned long> Grab()
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), RegionX, RegionY, RegionW, RegionH, AllPlanes,
                              ZPixmap);
    std::vector<unsigned long> pixels;
    pixels.reserve(RegionW * RegionH);
    for (int y = 0; y < RegionH; ++y)
        for (int x = 0; x < RegionW; ++x)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

bool Blank(const std::vector<unsigned long>& p)
{
    return std::all_of(p.begin(), p.end(), [&](unsigned long v) { return v == p.front(); });
}

void Click(int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        Click(WindowX + 32 + 52, WindowY + 392 + 32); // CONTINUA
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<unsigned long> before;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            before = Grab();
        } while (!Blank(before) && std::chrono::steady_clock::now() < deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        before = Grab();
        const auto start = std::chrono::steady_clock::now();
        Click(WindowX + 56 + 56, WindowY + 192 + 12); // choice 1
        for (;;) {
            if (Grab() != before)
                break;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
                std::fprintf(stderr, "no verdict drawn\n");
                return 1;
            }
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.2f %.2f %.2f\n", times[times.size() / 2], times.front(), times.back());
    XCloseDisplay(display);
    return 0;
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and reports, from the X server's side, the milliseconds
// from launch to the first map of a top-level window, then the program's
// peak resident memory (VmHWM) once it has settled. Prints "ms kB".
// usage: mapwatch PROGRAM [ARGS...]   (DISPLAY must be set)

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

static long PeakKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double ms = -1;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    // Let it draw its first frame and settle before reading the peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const long kb = PeakKb(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::printf("%.2f %ld\n", ms, kb);
    XCloseDisplay(display);
    return 0;
}

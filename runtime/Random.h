// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one pseudo-random generator. Tests swap the source for a
// scripted sequence of draws.

#include <memory>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in 0 .. n - 1, n > 0.
    virtual int Next(int n) = 0;
    // Seeds from the time of day; a scripted source ignores it.
    virtual void SeedFromClock() {}
};

// Seeds the current source from the time of day.
void Randomize();

// A uniform integer from 0 to n - 1; 0 when n is not positive.
int Random(int n);

// Installs a source and returns the one it replaces.
std::unique_ptr<RandomSource> SetRandomSource(std::unique_ptr<RandomSource> source);

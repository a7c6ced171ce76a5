// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Random.h"

#include <chrono>
#include <random>

namespace {

class ClockSeededRandom final : public RandomSource {
public:
    int Next(int n) override
    {
        // uniform_int_distribution rejects the uneven tail: no modulo bias.
        return std::uniform_int_distribution<int>(0, n - 1)(engine_);
    }
    void SeedFromClock() override
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        engine_.seed(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    }

private:
    std::mt19937_64 engine_;
};

std::unique_ptr<RandomSource>& Current()
{
    static std::unique_ptr<RandomSource> source = std::make_unique<ClockSeededRandom>();
    return source;
}

} // namespace

void Randomize()
{
    Current()->SeedFromClock();
}

int Random(int n)
{
    if (n <= 0)
        return 0;
    return Current()->Next(n);
}

std::unique_ptr<RandomSource> SetRandomSource(std::unique_ptr<RandomSource> source)
{
    std::unique_ptr<RandomSource> previous = std::move(Current());
    Current() = source ? std::move(source) : std::make_unique<ClockSeededRandom>();
    return previous;
}

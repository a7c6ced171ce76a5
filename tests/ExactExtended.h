// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the x87 extended format gives for a share and its percentage, worked
// out with exact integer arithmetic, another way than the program does it:
// every rounding is "the nearest integer to p / q, ties to even" of a
// suitably scaled fraction. The same on every host, whatever its long double.

#include <cmath>
#include <cstdint>

namespace exact {

__extension__ typedef unsigned __int128 U128;

// The nearest integer to p / q, q > 0, ties to the even one.
inline U128 NearestEven(U128 p, U128 q)
{
    U128 n = p / q;
    const U128 twice = 2 * (p % q);
    if (twice > q || (twice == q && (n & 1)))
        ++n;
    return n;
}

inline int Bits(U128 v)
{
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

// a / b rounded to a 64-bit significand, then to a double's 53 bits.
inline double Quotient(std::int32_t a, std::int32_t b)
{
    if (a <= 0 || b <= 0)
        return 0.0;
    // a / b = a * 2^k / b * 2^-k with 2^63 <= a * 2^k / b < 2^64.
    int k = 63 - (Bits(static_cast<U128>(a)) - Bits(static_cast<U128>(b)));
    while ((static_cast<U128>(a) << k) / static_cast<U128>(b) >= (U128{1} << 64))
        --k;
    while ((static_cast<U128>(a) << k) / static_cast<U128>(b) < (U128{1} << 63))
        ++k;
    const U128 extended = NearestEven(static_cast<U128>(a) << k, static_cast<U128>(b)); // 2^63 .. 2^64
    const int drop = Bits(extended) - 53;
    const U128 significand = NearestEven(extended, U128{1} << drop); // at most 2^53
    return std::ldexp(static_cast<double>(significand), drop - k);
}

// value * 100 in the extended format (exact: 53 + 7 bits), rounded to the
// nearest integer, ties to even; 0 <= value <= 1.
inline int Percent(double value)
{
    if (value <= 0.0)
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    // value = m / 2^(53 - exponent) with m a 53-bit integer.
    const auto m = static_cast<U128>(std::ldexp(fraction, 53));
    return static_cast<int>(NearestEven(m * 100, U128{1} << (53 - exponent)));
}

} // namespace exact

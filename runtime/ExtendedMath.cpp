// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExtendedMath.h"

#include <cmath>

double DivideExtended(std::int32_t numerator, std::int32_t denominator)
{
    if (numerator <= 0 || denominator <= 0)
        return 0.0;
    // Bring rem into [bb, 2 bb) so that the first quotient bit is 1;
    // the quotient is then 1.xxx * 2^exponent.
    std::uint64_t bb = static_cast<std::uint64_t>(denominator);
    std::uint64_t rem = static_cast<std::uint64_t>(numerator);
    int exponent = 0;
    while (rem < bb) {
        rem <<= 1;
        --exponent;
    }
    while (rem >= 2 * bb) {
        bb <<= 1;
        ++exponent;
    }
    // Binary long division, 64 quotient bits.
    std::uint64_t q = 0;
    for (int i = 0; i < 64; ++i) {
        q <<= 1;
        if (rem >= bb) {
            q |= 1;
            rem -= bb;
        }
        rem <<= 1;
    }
    // Round to 64 bits, then to 53, ties to even. Neither carries out of its
    // significand: that would take a quotient within a 2^-53 part of a power
    // of two, and a quotient of 31-bit integers is a power of two or further
    // from one than a 2^-31 part.
    const bool roundBit = rem >= bb;
    const bool sticky = (roundBit ? rem - bb : rem) != 0;
    if (roundBit && (sticky || (q & 1)))
        ++q;
    const std::uint64_t low = q & 0x7FF;
    std::uint64_t q53 = q >> 11;
    if (low > 0x400 || (low == 0x400 && (q53 & 1)))
        ++q53;
    return std::ldexp(static_cast<double>(q53), exponent - 52);
}

std::int64_t RoundExtendedProduct(double value, std::int32_t factor)
{
    const bool negative = value < 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const std::uint64_t product = mantissa * static_cast<std::uint64_t>(factor); // < 2^64, exact
    const int shift = 53 - exponent;                                             // |value * factor| = product / 2^shift
    std::uint64_t whole = 0;
    if (shift <= 0) {
        whole = product << -shift;
    } else if (shift < 64) {
        whole = product >> shift;
        const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (whole & 1)))
            ++whole;
    } // else: below 2^-53 * 2^11, rounds to 0
    const auto result = static_cast<std::int64_t>(whole);
    return negative ? -result : result;
}

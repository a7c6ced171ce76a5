// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arithmetic as the x87 extended format (64-bit significand, round to nearest,
// ties to even) does it, computed exactly with integers so that the result is
// the same on every compiler and processor, whatever its long double is.

#include <cstdint>

// numerator / denominator formed with a 64-bit significand, then stored as a
// double (so rounded twice, as a store from the x87 stack does).
// Requires 0 <= numerator and 0 < denominator.
double DivideExtended(std::int32_t numerator, std::int32_t denominator);

// value * factor formed with a 64-bit significand, rounded to the nearest
// integer with ties to the even neighbour. A double's 53-bit significand times
// a factor below 2^11 is exact in 64 bits, so no rounding happens before the
// final one. Requires 0 < factor < 2048 and |value * factor| < 2^62.
std::int64_t RoundExtendedProduct(double value, std::int32_t factor);

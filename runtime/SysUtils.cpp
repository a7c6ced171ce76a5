// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysUtils.h"

#include <cstdint>

String IntToStr(int value)
{
    return std::to_string(value);
}

namespace {

[[noreturn]] void ConversionFailed(const String& text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int StrToInt(const String& text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    if (i == n)
        ConversionFailed(text);

    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        i += 1;
    } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    if (hex) {
        if (i == n)
            ConversionFailed(text);
        std::uint32_t pattern = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0)
                ConversionFailed(text);
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                ConversionFailed(text);
            pattern = pattern * 16 + static_cast<std::uint32_t>(d);
        }
        // From 80000000 up the pattern reads as a negative number.
        return static_cast<std::int32_t>(pattern);
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n)
        ConversionFailed(text);
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            ConversionFailed(text);
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) // keeps the product far from overflow
            ConversionFailed(text);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        ConversionFailed(text);
    return static_cast<int>(value);
}

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text to integer by the program's grammar, written another way than the
// program's own conversion: the oracle of the fuzz target and of the random
// run's error boxes.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace reference {

// The grammar again, on top of std::from_chars.
inline std::optional<int> Parse(const std::string& s)
{
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    std::string rest = s.substr(i);
    std::string digits;
    bool hex = false;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.rfind(prefix, 0) == 0) {
            hex = true;
            digits = rest.substr(std::strlen(prefix));
            break;
        }
    }
    if (hex) {
        if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        const std::size_t first = digits.find_first_not_of('0');
        const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
        if (significant.size() > 8)
            return std::nullopt;
        std::uint32_t v = 0;
        std::from_chars(significant.data(), significant.data() + significant.size(), v, 16);
        return static_cast<std::int32_t>(v);
    }
    const bool negative = !rest.empty() && rest[0] == '-';
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-'))
        rest = rest.substr(1);
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    if (negative)
        rest = "-" + rest;
    std::int32_t v = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), v, 10);
    if (error != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    return v;
}

} // namespace reference

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for text -> integer. Every input either gives a value or
// fails with the conversion error naming that exact text, and agrees with a
// reference parser written another way; every 32-bit value written in each
// accepted notation reads back as itself.

#include "platform/SysUtils.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what)
{
    __builtin_printf("broken: %s\n", what);
    std::abort();
}

// The grammar again, on top of std::from_chars.
std::optional<int> Reference(const std::string& s)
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

std::optional<int> Converted(const std::string& s)
{
    try {
        return StrToInt(s);
    } catch (const EConvertError& e) {
        if (e.Message != "'" + s + "' is not a valid integer value")
            Broken("message");
        return std::nullopt;
    }
}

std::string Hex(std::uint32_t v, bool upper)
{
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, 16).ptr;
    std::string s(buffer, end);
    if (upper)
        for (char& c : s)
            c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Converted(text) != Reference(text))
        Broken("disagrees with the reference");

    if (size >= 4) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, data, 4);
        const auto value = static_cast<std::int32_t>(bits);
        const std::string blanks(size > 4 ? data[4] % 4 : 0, ' ');
        const std::string zeros(size > 5 ? data[5] % 4 : 0, '0');
        if (Converted(blanks + IntToStr(value)) != value)
            Broken("decimal round trip");
        for (const char* prefix : {"$", "x", "X", "0x", "0X"})
            for (bool upper : {false, true})
                if (Converted(blanks + prefix + zeros + Hex(bits, upper)) != value)
                    Broken("hexadecimal round trip");
    }
    return 0;
}

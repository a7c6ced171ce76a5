// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for text -> integer. Every input either gives a value or
// fails with the conversion error naming that exact text, and agrees with a
// reference parser written another way; every 32-bit value written in each
// accepted notation reads back as itself.

#include "runtime/SysUtils.h"
#include "tests/fuzz/ReferenceParse.h"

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
    if (Converted(text) != reference::Parse(text))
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

// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-time helpers the form relies on: its string type, its failures and the
// integer <-> text conversions with their exact grammar.

#include <stdexcept>
#include <string>

// Texts are UTF-8; the grammar below only ever looks at ASCII.
using String = std::string;

// Every failure an event handler may raise. The application's guard shows
// Message in the error box.
class Exception : public std::exception {
public:
    explicit Exception(String message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    String Message;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Decimal text: optional "-" and digits, no blanks.
String IntToStr(int value);

// Leading blanks (the blank character only) are skipped; then either an
// optional sign and decimal digits, or one of "$", "x", "X", "0x", "0X" and at
// most eight significant hexadecimal digits whose 32-bit pattern is kept.
// Anything else throws EConvertError "'<text>' is not a valid integer value".
int StrToInt(const String& text);

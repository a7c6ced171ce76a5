// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time helpers: the text <-> integer grammar, the extended-precision
// division and rounding, the full-stop rule and the default title.

#include "ExactExtended.h"
#include "kit/Application.h"
#include "runtime/ExtendedMath.h"
#include "runtime/SysUtils.h"

#include <QTest>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Doubles compared bit for bit: QCOMPARE lets two doubles differ by a part
// in 10^12, far more than the last bit that the extended rounding decides.
quint64 Bits(double d)
{
    return std::bit_cast<quint64>(d);
}

} // namespace

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void strToIntAccepts_data();
    void strToIntAccepts();
    void strToIntRejects_data();
    void strToIntRejects();
    void roundTripsEveryNotation();
    void intToStr();
    void divideExtendedMatchesX87();
    void percentMatchesX87();
    void roundExtendedProduct_data();
    void roundExtendedProduct();
    void fullStop_data();
    void fullStop();
    void title_data();
    void title();
};

void TestConversions::strToIntAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digit") << "7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("plus") << "+42" << 42;
    QTest::newRow("minus") << "-47" << -47;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("leading blanks") << "   12" << 12;
    QTest::newRow("blanks before sign") << "  -3" << -3;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    QTest::newRow("int min") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("long zeros then max") << "0000000000002147483647" << 2147483647;
    QTest::newRow("dollar") << "$1F" << 31;
    QTest::newRow("dollar lower") << "$ff" << 255;
    QTest::newRow("x") << "x10" << 16;
    QTest::newRow("X") << "XaB" << 171;
    QTest::newRow("0x") << "0x7fffffff" << 2147483647;
    QTest::newRow("0X") << "0X10" << 16;
    QTest::newRow("hex all ones") << "$FFFFFFFF" << -1;
    QTest::newRow("hex sign bit") << "$80000000" << std::numeric_limits<int>::min();
    QTest::newRow("hex leading zeros") << "$000000000001" << 1;
    QTest::newRow("hex zero") << "$0" << 0;
    QTest::newRow("blanks then hex") << "  $a" << 10;
}

void TestConversions::strToIntAccepts()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text.toStdString()), value);
}

void TestConversions::strToIntRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing blank") << "12 ";
    QTest::newRow("inner blank") << "1 2";
    QTest::newRow("tab before") << "\t12";
    QTest::newRow("sign only") << "-";
    QTest::newRow("blank after sign") << "- 5";
    QTest::newRow("two signs") << "+-5";
    QTest::newRow("above int max") << "2147483648";
    QTest::newRow("below int min") << "-2147483649";
    QTest::newRow("huge") << "99999999999999999999";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("sign before hex") << "-$10";
    QTest::newRow("plus before 0x") << "+0x10";
    QTest::newRow("nine hex digits") << "$100000000";
    QTest::newRow("bad hex digit") << "$1G";
    QTest::newRow("double prefix") << "$0x1";
    QTest::newRow("00x") << "00x5";
    QTest::newRow("decimal point") << "1.5";
    QTest::newRow("unicode digit") << "\u0661";
    QTest::newRow("quote") << "'";
}

void TestConversions::strToIntRejects()
{
    QFETCH(QString, text);
    const String s = text.toStdString();
    try {
        (void)StrToInt(s);
        QFAIL("accepted");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromStdString(e.Message), "'" + text + "' is not a valid integer value");
    }
}

void TestConversions::roundTripsEveryNotation()
{
    std::mt19937 gen(20261216);
    std::vector<int> values = {0, 1, -1, 99, -99, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int i = 0; i < 20000; ++i)
        values.push_back(static_cast<int>(gen()));
    for (int v : values) {
        QCOMPARE(StrToInt(IntToStr(v)), v);
        const QString hex = QString::number(static_cast<quint32>(v), 16);
        for (const char* prefix : {"$", "x", "X", "0x", "0X"}) {
            QCOMPARE(StrToInt((prefix + hex).toStdString()), v);
            QCOMPARE(StrToInt((prefix + hex.toUpper()).toStdString()), v);
        }
    }
}

void TestConversions::intToStr()
{
    QCOMPARE(QString::fromStdString(IntToStr(0)), QStringLiteral("0"));
    QCOMPARE(QString::fromStdString(IntToStr(-47)), QStringLiteral("-47"));
    QCOMPARE(QString::fromStdString(IntToStr(std::numeric_limits<int>::min())), QStringLiteral("-2147483648"));
}

void TestConversions::divideExtendedMatchesX87()
{
    // The oracle: the exact quotient rounded to 64 bits, then to 53; where
    // this host has the x87's 80-bit long double, that hardware as well.
    auto check = [](int a, int b) {
        const double q = DivideExtended(a, b);
        QCOMPARE(Bits(q), Bits(exact::Quotient(a, b)));
        if constexpr (std::numeric_limits<long double>::digits == 64) {
            volatile long double x87 = static_cast<long double>(a) / static_cast<long double>(b);
            QCOMPARE(Bits(q), Bits(static_cast<double>(x87)));
        }
    };
    // Every share of up to 1100 answers: the first that the rounding to 64
    // bits turns at the 53rd are 1013 / 1027 and 49 / 1035.
    for (int b = 1; b <= 1100; ++b)
        for (int a = 0; a <= b; ++a) {
            check(a, b);
            if (QTest::currentTestFailed())
                return;
        }
    // And any quotient, above 1 too.
    std::mt19937 gen(7);
    for (int i = 0; i < 200000; ++i) {
        const int b = static_cast<int>(gen() % 2147483647u) + 1;
        const int a = static_cast<int>(gen() % (i % 2 ? static_cast<unsigned>(b) : 2147483648u));
        check(a, b);
        if (QTest::currentTestFailed())
            return;
    }
}

// The score's percentage of every share of up to 600 answers.
void TestConversions::percentMatchesX87()
{
    for (int b = 1; b <= 600; ++b)
        for (int a = 0; a <= b; ++a) {
            const double share = DivideExtended(a, b);
            const qint64 percent = RoundExtendedProduct(share, 100);
            QCOMPARE(percent, qint64(exact::Percent(exact::Quotient(a, b))));
            if constexpr (std::numeric_limits<long double>::digits == 64) {
                volatile long double x87 = static_cast<long double>(share) * 100.0L;
                QCOMPARE(percent, static_cast<qint64>(std::nearbyint(x87)));
            }
        }
}

void TestConversions::roundExtendedProduct_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("one") << 1.0 << qint64(100);
    QTest::newRow("1/8 tie to even down") << 0.125 << qint64(12);
    QTest::newRow("3/8 tie to even up") << 0.375 << qint64(38);
    QTest::newRow("5/8 tie to even down") << 0.625 << qint64(62);
    QTest::newRow("1/40 just above a tie") << 0.025 << qint64(3);
    QTest::newRow("3/40 just below a tie") << 0.075 << qint64(7);
    QTest::newRow("1/200") << 0.005 << qint64(1);
    QTest::newRow("1/3") << 1.0 / 3.0 << qint64(33);
    QTest::newRow("2/3") << 2.0 / 3.0 << qint64(67);
    QTest::newRow("tiny") << 1e-300 << qint64(0);
    QTest::newRow("negative tie") << -0.125 << qint64(-12);
    QTest::newRow("2^53, shifted up") << 9007199254740992.0 << qint64(900719925474099200);
    QTest::newRow("2^55 + 8") << 36028797018963976.0 << qint64(3602879701896397600);
}

void TestConversions::roundExtendedProduct()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(RoundExtendedProduct(value, 100), rounded);
    if (std::numeric_limits<long double>::digits == 64) {
        volatile long double product = static_cast<long double>(value) * 100.0L;
        QCOMPARE(static_cast<qint64>(std::nearbyint(product)), rounded);
    }
}

void TestConversions::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("letter") << "'abc' is not a valid integer value" << "'abc' is not a valid integer value.";
    QTest::newRow("digit") << "code 7" << "code 7.";
    QTest::newRow("full stop") << "done." << "done.";
    QTest::newRow("bang") << "ERRATO!" << "ERRATO!";
    QTest::newRow("blank") << "x " << "x ";
    QTest::newRow("quote") << "'x'" << "'x'";
    QTest::newRow("slash") << "a/" << "a/.";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TestConversions::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(MessageWithFullStop(message.toStdString())), shown);
}

void TestConversions::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // clang-format off
    QTest::newRow("linux") << "/usr/bin/contolesto" << "contolesto";
    QTest::newRow("windows") << "C:\\Programmi\\CONTOLESTO.EXE" << "Contolesto";
    QTest::newRow("first dot") << "/opt/My.Prog.exe" << "My";
    QTest::newRow("mixed") << "/x/cOnToLeStO" << "contolesto";
    // clang-format on
}

void TestConversions::title()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(TitleFromExeName(path.toStdString())), title);
}

QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"

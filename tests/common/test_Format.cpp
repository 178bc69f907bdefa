/*
 * Exercises Format, which fills percent directives from a list of Variant arguments. One table of
 * format, arguments and expected text drives the successful cases with Argentine settings, a
 * second one lists combinations that must raise EConvertError, and a last test changes the
 * settings to show that separators and currency layout follow them.
 */
#include "common/Exceptions.h"
#include "common/Format.h"

#include <gtest/gtest.h>

namespace FormatTest {

const FormatSettings& argentine()
{
    // Built on the first call and shared as const; a test that needs other settings changes its
    // own copy.
    static const FormatSettings settings = FormatSettings::argentine();
    return settings;
}

struct FormatCase
{
    const char16_t* format;
    VariantArray args;
    const char16_t* expected;
};

class FormatCases : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatCases, FillsTheDirectives)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(Format(QString::fromUtf16(c.format), c.args, argentine()), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.format).toStdString();
}

// An explicit index also moves the position for what follows: in "%1:s %0:s %s" the last directive
// continues after argument 0 and shows argument 1, "b". A star takes its number from the arguments
// in turn, so {5, 42, 4, 7, 1, 2.25} reads as width 5 for 42, width 4 for 7 and precision 1 for
// 2.25. Hexadecimal and unsigned output depend on the argument's width: an int -1 gives
// 4294967295, a qint64 -1 gives 18446744073709551615.
INSTANTIATE_TEST_SUITE_P(
    Directives, FormatCases,
    testing::Values(
        FormatCase{u"%s\r%d- %s", {u"Error", 5, u"detalle"}, u"Error\r5- detalle"},
        FormatCase{u"%d/%d/%d", {1, 3, 2026}, u"1/3/2026"},
        FormatCase{u"100%% %s", {u"listo"}, u"100% listo"},
        FormatCase{u"sin directivas", {}, u"sin directivas"},
        // integers
        FormatCase{u"%.3d|%.3d", {7, -7}, u"007|-007"}, FormatCase{u"%-6d|%6d", {42, -42}, u"42    |   -42"},
        FormatCase{u"%d", {Variant(qint64(-9223372036854775807LL - 1))}, u"-9223372036854775808"},
        FormatCase{u"%x %.4x %X", {255, 255, 3054}, u"FF 00FF BEE"},
        FormatCase{u"%x %u", {-1, -1}, u"FFFFFFFF 4294967295"},
        FormatCase{u"%u", {Variant(qint64(-1))}, u"18446744073709551615"},
        // numbers: shown digits round half away from zero, amounts exactly
        FormatCase{u"%12.0f", {1234.0}, u"        1234"}, FormatCase{u"%.0f", {2.5}, u"3"},
        FormatCase{u"%.2f", {1.005}, u"1,01"}, FormatCase{u"%.2f", {-1.005}, u"-1,01"},
        FormatCase{u"%.2f", {-0.001}, u"0,00"}, FormatCase{u"%f", {3}, u"3,00"},
        FormatCase{u"%5.2f|%-7.1f|", {3.14159, 2.25}, u" 3,14|2,3    |"},
        FormatCase{u"%.2f", {Currency::fromRaw(26750)}, u"2,68"},
        FormatCase{u"%.4f", {Currency::max()}, u"922337203685477,5807"},
        FormatCase{u"%.0f", {1e20}, u"1E20"},
        FormatCase{u"%n", {1234567.891}, u"1.234.567,89"}, FormatCase{u"%.0n", {-999.5}, u"-1.000"},
        FormatCase{u"%m|%m", {1234.5, -1234.5}, u"$ 1.234,50|-$ 1.234,50"},
        FormatCase{u"%.0m", {Currency::fromInt(7)}, u"$ 7"},
        FormatCase{u"%e", {1234.5}, u"1,23450000000000E+003"}, FormatCase{u"%.3e", {-0.00012345}, u"-1,23E-004"},
        FormatCase{u"%.1e", {0.0}, u"0E+000"},
        FormatCase{u"%g|%g|%.3g", {0.1, 1e20, 1234.5}, u"0,1|1E20|1,23E3"},
        // text, indexes and widths from the arguments
        FormatCase{u"%.3s|%5s|%-5s|", {u"abcdef", u"ab", u"ab"}, u"abc|   ab|ab   |"},
        FormatCase{u"%1:s %0:s %s", {u"a", u"b"}, u"b a b"},
        FormatCase{u"%*d|%-*d|%.*f", {5, 42, 4, 7, 1, 2.25}, u"   42|7   |2,3"},
        FormatCase{u"%s %s %s", {1.5, Currency::fromRaw(455000), true}, u"1,5 45,5 True"},
        FormatCase{u"%D %S", {1, u"x"}, u"1 x"}));

TEST(Format, MismatchedDirectivesRaiseNamingTheFormat)
{
    // Arguments are not converted to suit a directive: %d refuses the text "5" and even a whole
    // currency amount. Too few arguments, an index past the end, a star fed with text and a
    // directive that is cut short or unknown raise as well.
    const struct { const char16_t* format; VariantArray args; } cases[] = {
        {u"%d", {1.5}},     {u"%d", {u"5"}},      {u"%d", {Currency::fromInt(1)}}, {u"%x", {true}},
        {u"%s %s", {u"a"}}, {u"%", {1}},           {u"%5", {1}},                    {u"%q", {1}},
        {u"%f", {u"abc"}},  {u"%s", {Variant::arrayOf({1})}}, {u"%s", {QByteArray("x")}},
        {u"%2:s", {u"a"}},  {u"%*d", {u"x", 1}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Format(QString::fromUtf16(c.format), c.args, argentine()), EConvertError)
            << QString::fromUtf16(c.format).toStdString();
    try {
        // The message has to quote the whole format, which EXPECT_THROW cannot check, hence the
        // explicit catch.
        Format(QStringLiteral("Total %d"), {1.5}, argentine());
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Formato 'Total %d' inválido o incompatible con el argumento"));
    }
}

TEST(Format, FollowsTheSessionSettings)
{
    FormatSettings settings = argentine();
    settings.decimalSeparator = u'.';
    settings.thousandSeparator = u',';
    settings.currencyString = QStringLiteral("U$S");
    // Layout 14 puts negative amounts in parentheses with the symbol first and a space after it,
    // so -2 shows as (U$S 2.00).
    settings.negCurrFormat = 14;
    EXPECT_EQ(Format(QStringLiteral("%n %m"), {1234.5, -2.0}, settings), QStringLiteral("1,234.50 (U$S 2.00)"));
    // %s also uses the decimal separator for numbers, but drops trailing zeros: raw 5000 is 0.5000
    // and shows as 0.5.
    EXPECT_EQ(Format(QStringLiteral("%s %s"), {1.5, Currency::fromRaw(5000)}, settings), QStringLiteral("1.5 0.5"));
}

} // namespace FormatTest

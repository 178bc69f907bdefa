/*
 * Exercises the picture-style formatters: FormatFloat for floating values, FormatCurr for currency
 * amounts and FormatDateTime for dates and times. Tables pair a format with its expected text,
 * mostly under the shared Argentine settings, so a decimal comma and a thousands point appear in
 * the results although the formats themselves are written with "." and ",". Tests that need other
 * separators or self-referring formats copy those settings and change the copy.
 */
#include "common/FormatStrings.h"

#include <gtest/gtest.h>

namespace FormatStringsTest {

const FormatSettings& argentine()
{
    static const FormatSettings settings = FormatSettings::argentine();
    return settings;
}

struct FloatCase
{
    const char16_t* format;
    long double value;
    const char16_t* expected;
};

class FormatFloatCases : public testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatCases, ShowsTheValueAsTheFormatAsks)
{
    // Runs once for each row of the table below; the streamed format and value identify the
    // failing row.
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf16(c.format), c.value, argentine()), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.format).toStdString() << " of " << double(c.value);
}

// The section is chosen after rounding: 0.001 at two decimals becomes zero and takes the third
// section, "cero", and -0.001 takes the first section instead of the parentheses. An empty
// negative section falls back to the first one with a minus sign, so "0.00;;'cero'" shows -5 as
// -5,00. Integer digits beyond the placeholders are never cut; they go in front of the first
// placeholder, so "00-000" turns 1234567 into 1234-567. A "#" shows nothing for an absent digit,
// which leaves zero as empty text.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatFloatCases,
    testing::Values(
        FloatCase{u"#,##0.00;-#,##0.00", -1234.5, u"-1.234,50"}, FloatCase{u"#,##0.00", -1234.5, u"-1.234,50"},
        FloatCase{u"#,##0.00", 1234567.891, u"1.234.567,89"}, FloatCase{u"#,##0", 999.5, u"1.000"},
        FloatCase{u"#,##0", 123, u"123"}, FloatCase{u"0.00 %", 12.5, u"12,50 %"},
        // shown digits round half away from zero, on the 15 digits a double shows
        FloatCase{u"0.00", 1.005, u"1,01"}, FloatCase{u"0.00", -1.005, u"-1,01"}, FloatCase{u"0.00", 2.675, u"2,68"},
        FloatCase{u"0", 2.5, u"3"}, FloatCase{u"0", -2.5, u"-3"}, FloatCase{u"0", 0.4, u"0"},
        // a value that rounds to zero loses its sign
        FloatCase{u"0.00", -0.001, u"0,00"}, FloatCase{u"0.00;(0.00)", -0.001, u"0,00"},
        // optional and forced digits
        FloatCase{u"#.##", 0.5, u",5"}, FloatCase{u"#.##", 1, u"1"}, FloatCase{u"0.0#", 1.257, u"1,26"},
        FloatCase{u"0.0#", 1, u"1,0"}, FloatCase{u"000", 7, u"007"}, FloatCase{u"#", 0, u""},
        FloatCase{u".00", 12.5, u"12,50"}, FloatCase{u"00-000", 12345, u"12-345"},
        FloatCase{u"00-000", 1234567, u"1234-567"},
        // sections
        FloatCase{u"0.00;(0.00);'cero'", -5, u"(5,00)"}, FloatCase{u"0.00;(0.00);'cero'", 0, u"cero"},
        FloatCase{u"0.00;(0.00);'cero'", 0.001, u"cero"}, FloatCase{u"0.00;;'cero'", -5, u"-5,00"},
        FloatCase{u"0.00;(0.00)", 0, u"0,00"}, FloatCase{u"$ #,##0.00", -5, u"-$ 5,00"},
        // literals: quotes hide placeholders and separators
        FloatCase{u"'Nº' 0000", 42, u"Nº 0042"}, FloatCase{u"\"#;0.\"0", 5, u"#;0.5"},
        FloatCase{u"0 'unclosed", 5, u"5 unclosed"},
        // exponents
        FloatCase{u"0.00E+00", 12345, u"1,23E+04"}, FloatCase{u"0.00E+00", 0.00012345, u"1,23E-04"},
        FloatCase{u"0.00E-00", 12345, u"1,23E04"}, FloatCase{u"0.###E+0", 1500, u"1,5E+3"},
        FloatCase{u"0.00E+00", -0.5, u"-5,00E-01"},
        // general form: empty format, and what no fixed layout can hold
        FloatCase{u"", 0.1, u"0,1"}, FloatCase{u"0", 1e20, u"1E20"}));

// Infinity and NaN have no digits to lay out, so the picture "0.00" is ignored and fixed words
// come out.
TEST(FormatFloat, NonFiniteValuesUseTheGeneralForm)
{
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<long double>::infinity(), argentine()),
              QStringLiteral("INF"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<long double>::quiet_NaN(), argentine()),
              QStringLiteral("NAN"));
}

TEST(FormatFloat, UsesTheGivenSeparators)
{
    FormatSettings settings = argentine();
    settings.decimalSeparator = u'.';
    settings.thousandSeparator = u',';
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.5, settings), QStringLiteral("1,234,567.50"));
    // A null separator switches grouping off even though the format asks for it with its comma.
    settings.thousandSeparator = QChar();
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.5, settings), QStringLiteral("1234567.50"));
}

TEST(FormatCurr, GoesFromDigitsToDigits)
{
    // Raw values are ten-thousandths, so 50 is 0.005 and rounds to 0,01 while 49 falls to zero and
    // loses its sign. Raw 25000 is 2.5 and gives 3, which tells half away from zero apart from
    // ties to even. The two extreme amounts have 19 digits, more than a double can hold, and would
    // come out altered if they passed through one.
    const struct { const char16_t* format; qint64 raw; const char16_t* expected; } cases[] = {
        {u"0.00", 455000, u"45,50"},
        {u"#,##0.00", std::numeric_limits<qint64>::max(), u"922.337.203.685.477,58"},
        {u"0.0000", -std::numeric_limits<qint64>::max(), u"-922337203685477,5807"},
        {u"0.00", 50, u"0,01"}, {u"0.00", -50, u"-0,01"}, {u"0.00", 49, u"0,00"}, {u"0.00", -49, u"0,00"},
        {u"0", 25000, u"3"}, {u"0", -25000, u"-3"}, {u"0", 15000, u"2"},
        // 0.1 + 0.2 is exact here, unlike a double
        {u"0.000000", 3000, u"0,300000"},
        {u"", -12345000, u"-1234,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCurr(QString::fromUtf16(c.format), Currency::fromRaw(c.raw), argentine()),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.format).toStdString() << " of " << c.raw;
}

struct DateTimeCase
{
    const char16_t* format;
    const char16_t* expected;
};

class FormatDateTimeCases : public testing::TestWithParam<DateTimeCase> {};

// Thursday 2026-03-05 14:07:09.005.
TEST_P(FormatDateTimeCases, ShowsTheFieldsTheFormatNames)
{
    const DateTimeCase& c = GetParam();
    // The day, month, minute, second and millisecond each have one digit, so padded and unpadded
    // fields give different text, and the hour lies past noon to tell the two clocks apart.
    const TDateTime value = TDateTime::encodeDateTime(2026, 3, 5, 14, 7, 9, 5);
    EXPECT_EQ(FormatDateTime(QString::fromUtf16(c.format), value, argentine()), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.format).toStdString();
}

// In "hh:nn mm" the minutes have already been shown by nn, so mm is the month, 03. "am/pm" and
// "a/p" bring their own text, while "ampm" takes it from the settings, "p.m.". Once quoted,
// 'am/pm' is a plain literal and the hour stays at 14. An empty format acts like "c", the short
// date followed by the long time.
INSTANTIATE_TEST_SUITE_P(
    Fields, FormatDateTimeCases,
    testing::Values(DateTimeCase{u"mmm yyyy", u"mar 2026"}, DateTimeCase{u"dd/mm/yyyy", u"05/03/2026"},
                    DateTimeCase{u"d/m/yy", u"5/3/26"}, DateTimeCase{u"yyyy-mm-dd", u"2026-03-05"},
                    DateTimeCase{u"dddd d 'de' mmmm", u"jueves 5 de marzo"}, DateTimeCase{u"ddd", u"jue"},
                    DateTimeCase{u"ddddd", u"05/03/2026"}, DateTimeCase{u"dddddd", u"jueves, 5 de marzo de 2026"},
                    DateTimeCase{u"DD/MM/YYYY", u"05/03/2026"},
                    // m right after an hour is minutes, even past a literal
                    DateTimeCase{u"hh:mm:ss", u"14:07:09"}, DateTimeCase{u"hh 'h' mm", u"14 h 07"},
                    DateTimeCase{u"h:n:s", u"14:7:9"}, DateTimeCase{u"hh:nn mm", u"14:07 03"},
                    DateTimeCase{u"zzz", u"005"}, DateTimeCase{u"z", u"5"}, DateTimeCase{u"t", u"14:07"},
                    DateTimeCase{u"tt", u"14:07:09"},
                    // twelve-hour clock only with a marker after the hour
                    DateTimeCase{u"hh:nn am/pm", u"02:07 pm"}, DateTimeCase{u"h AM/PM", u"2 PM"},
                    DateTimeCase{u"h a/p", u"2 p"}, DateTimeCase{u"h ampm", u"2 p.m."},
                    DateTimeCase{u"ampm hh", u"p.m. 14"}, DateTimeCase{u"h 'am/pm'", u"14 am/pm"},
                    DateTimeCase{u"c", u"05/03/2026 14:07:09"}, DateTimeCase{u"", u"05/03/2026 14:07:09"},
                    DateTimeCase{u"\"dd\" x", u"dd x"}));

// "c" leaves the time out when it is exactly midnight, but an hour field asked for by name is
// still shown, as 12 on the twelve-hour clock.
TEST(FormatDateTime, MidnightOmitsTheTimeInC)
{
    const TDateTime midnight = TDateTime::encodeDate(2026, 3, 5);
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), midnight, argentine()), QStringLiteral("05/03/2026"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight, argentine()), QStringLiteral("12 am"));
    // Day 0 is 30/12/1899. In a negative value the whole part counts days back and the fraction is
    // still time after midnight, so -1.25 is 06:00 on 29/12/1899, not a time on the 28th.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime(-1.25), argentine()), QStringLiteral("29/12/1899"));
}

// "/" and ":" in a format stand for the configured separators and are not copied as they are.
TEST(FormatDateTime, SeparatorsComeFromTheSettings)
{
    FormatSettings settings = argentine();
    settings.dateSeparator = u'-';
    settings.timeSeparator = u'.';
    const TDateTime value = TDateTime::encodeDateTime(2026, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), value, settings), QStringLiteral("05-03-2026 14.07"));
}

TEST(FormatDateTime, SelfReferringSettingsDoNotRecurseForever)
{
    FormatSettings settings = argentine();
    // Here "c" expands to the short date format, which is "c" again, and "tt" to the long time
    // format, which is "tt" again. Expansion has to stop by itself or the call would never return.
    settings.shortDateFormat = QStringLiteral("c");
    settings.longTimeFormat = QStringLiteral("tt");
    // One o'clock rather than midnight, so that "c" also goes into the time part and meets the
    // second loop.
    const QString text = FormatDateTime(QStringLiteral("c"), TDateTime::encodeDateTime(2026, 3, 5, 1, 0, 0), settings);
    // Only the length is bounded; what a self-referring format shows is left open.
    EXPECT_LT(text.size(), 10);
}

} // namespace FormatStringsTest

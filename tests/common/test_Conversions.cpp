/*
 * Pins down how numbers, amounts, dates and times turn into text and back under explicit format
 * settings, mostly the Argentine ones. Many tests run a table of texts through the Try form, which
 * reports failure by its result and leaves the output variable alone, and check the raising form
 * against the same rules. The Spanish error messages are compared word for word, since they quote
 * the text that was refused. Some tests also feed formatted output back to the parser, so a change
 * on one side has to keep the other in step.
 */
#include "common/Conversions.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace ConversionsTest {

// Built once, on first use, and shared by reference from then on; a test that needs other settings
// changes its own copy.
const FormatSettings& argentine()
{
    static const FormatSettings settings = FormatSettings::argentine();
    return settings;
}

// Catches EConvertError alone, so another kind of exception escapes and fails the test. When
// nothing is raised, the returned marker cannot match an expected message.
template <typename Call>
QString errorOf(Call call)
{
    try {
        call();
    } catch (const EConvertError& error) {
        return error.message();
    }
    return QStringLiteral("(sin error)");
}

TEST(StrToInt, AcceptsSignedDecimalIntegersWithinRange)
{
    // Blanks around the number are accepted, but not inside it. 2147483647 is the largest int, so
    // 2147483648 must fail rather than wrap to a negative number.
    const struct { const char16_t* text; bool valid; int value; } cases[] = {
        {u"42", true, 42},           {u" -7 ", true, -7},          {u"+3", true, 3},
        {u"2147483647", true, 2147483647}, {u"-2147483648", true, std::numeric_limits<int>::min()},
        {u"007", true, 7},           {u"2147483648", false, 0},    {u"12a", false, 0},
        {u"", false, 0},             {u"-", false, 0},             {u"1.5", false, 0},
        {u"1 2", false, 0},          {u"0x10", false, 0},          {u"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The -99 shows whether a failed call wrote to its output: it must still be there
        // afterwards.
        int value = -99;
        EXPECT_EQ(TryStrToInt(text, value), c.valid) << text.toStdString();
        EXPECT_EQ(value, c.valid ? c.value : -99) << text.toStdString();
        // The default also stands in for numbers out of range, not just for malformed text.
        EXPECT_EQ(StrToIntDef(text, -1), c.valid ? c.value : -1);
        if (!c.valid) {
            EXPECT_THROW(StrToInt(text), EConvertError);
        }
    }
    EXPECT_EQ(errorOf([] { StrToInt(QStringLiteral("12a")); }), QStringLiteral("'12a' no es un valor entero válido"));
}

TEST(StrToInt64, ReachesBothLimits)
{
    // The limits are 2^63 - 1 and -2^63. The next integer on either side must raise, so the
    // overflow check has to allow one more unit of magnitude for negatives than for positives.
    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
    EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
    EXPECT_THROW(StrToInt64(QStringLiteral("-9223372036854775809")), EConvertError);
    EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
}

TEST(FloatToStr, GeneralFormWithFifteenDigits)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as about
    // 0.30000000000000004 and prints as 0,3. They also decide the form: 123456789012345 has
    // fifteen digits and stays plain, while 1e15 would need sixteen and becomes 1E15. On the small
    // side, 0.0001 is still plain and 0.00001 turns to 1E-5. Negative zero loses its sign.
    const struct { long double value; const char16_t* expected; } cases[] = {
        {0.1, u"0,1"},         {1.0 / 3, u"0,333333333333333"}, {2.0 / 3, u"0,666666666666667"},
        {0, u"0"},             {-0.0, u"0"},                    {100, u"100"},
        {-1.5, u"-1,5"},       {1e20, u"1E20"},                 {1e15, u"1E15"},
        {123456789012345.0, u"123456789012345"},                {0.0001, u"0,0001"},
        {0.00001, u"1E-5"},    {-1.5e-7, u"-1,5E-7"},           {1.23456789012345678, u"1,23456789012346"},
        {0.1 + 0.2, u"0,3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value, argentine()), QString::fromUtf16(c.expected)) << double(c.value);
    EXPECT_EQ(FloatToStr(std::numeric_limits<long double>::infinity(), argentine()), QStringLiteral("INF"));
}

TEST(StrToFloat, ReadsTheSessionDecimalSeparatorAndExponents)
{
    // With the comma as decimal separator, "1.5" is refused instead of being read as 15 or 1.5.
    // One side of the comma may be empty, but not both. 1e5000 is beyond even an extended long
    // double, whose limit is near 1.2e4932, so it fails rather than giving infinity.
    const struct { const char16_t* text; bool valid; long double value; } cases[] = {
        {u"1,5", true, 1.5},    {u"-1,5E3", true, -1500}, {u",5", true, 0.5},   {u" 2 ", true, 2},
        {u"5,", true, 5},       {u"1e-2", true, 0.01L},   {u"+7", true, 7},     {u"1.5", false, 0},
        {u"1e", false, 0},      {u"abc", false, 0},       {u"1,2,3", false, 0}, {u"", false, 0},
        {u"1e5000", false, 0},  {u",", false, 0},         {u"1 000", false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        long double value = -99;
        EXPECT_EQ(TryStrToFloat(text, value, argentine()), c.valid) << text.toStdString();
        if (c.valid)
            EXPECT_EQ(value, c.value) << text.toStdString();
        else
            EXPECT_EQ(value, -99);
    }
    EXPECT_EQ(errorOf([] { StrToFloat(QStringLiteral("1.5"), argentine()); }),
              QStringLiteral("'1.5' no es un valor de punto flotante válido"));
    // The text keeps fifteen digits, so a value such as 1/3 does not come back exactly. Rounding
    // there costs at most 5 parts in 10^15, which the relative tolerance of 1e-14 covers.
    for (const long double value : {0.1L, 1.0L / 3, 123456.789L, -2.5e-10L})
        EXPECT_NEAR(double(StrToFloat(FloatToStr(value, argentine()), argentine())), double(value),
                    std::abs(double(value)) * 1e-14);
}

TEST(StrToCurr, IsExactAndRefusesThousandSeparators)
{
    // An amount is held as whole ten-thousandths, so 1234,5678 is exactly 12345678, with no
    // floating-point step to disturb the last digit.
    EXPECT_EQ(StrToCurr(QStringLiteral("1234,5678"), argentine()).raw(), 12345678);
    EXPECT_EQ(CurrToStr(Currency::fromRaw(12345678), argentine()), QStringLiteral("1234,5678"));
    EXPECT_EQ(CurrToStr(Currency::fromRaw(-5000), argentine()), QStringLiteral("-0,5"));
    Currency value = Currency::fromInt(9);
    // The point is refused even where it would group thousands correctly, and the 9 already in the
    // variable survives.
    EXPECT_FALSE(TryStrToCurr(QStringLiteral("1.234,5"), value, argentine()));
    EXPECT_EQ(value, Currency::fromInt(9));
    EXPECT_EQ(errorOf([] { StrToCurr(QStringLiteral("x"), argentine()); }),
              QStringLiteral("'x' no es un valor de punto flotante válido"));
    // An amount tops out near 9.2e14; here the excess comes out as EConvertError, the same type as
    // for malformed text.
    EXPECT_THROW(StrToCurr(QStringLiteral("1e20"), argentine()), EConvertError);
}

TEST(DateToStr, ShortDateAndLongTimeWithTheTimeLeftOutAtMidnight)
{
    // Only DateTimeToStr drops a midnight time. TimeToStr still writes 00:00:00 for the same
    // value.
    const TDateTime midnight = TDateTime::encodeDate(2026, 3, 5);
    const TDateTime afternoon = TDateTime::encodeDateTime(2026, 3, 5, 14, 7, 9);
    EXPECT_EQ(DateToStr(afternoon, argentine()), QStringLiteral("05/03/2026"));
    EXPECT_EQ(TimeToStr(afternoon, argentine()), QStringLiteral("14:07:09"));
    EXPECT_EQ(DateTimeToStr(afternoon, argentine()), QStringLiteral("05/03/2026 14:07:09"));
    EXPECT_EQ(DateTimeToStr(midnight, argentine()), QStringLiteral("05/03/2026"));
    EXPECT_EQ(TimeToStr(midnight, argentine()), QStringLiteral("00:00:00"));
}

TEST(StrToDate, ReadsDayMonthYearWithBlanksAroundTheParts)
{
    const TDateTime expected = TDateTime::encodeDate(2026, 3, 5);
    // Leading zeros, blanks around the parts, a two-digit year and one trailing separator make no
    // difference to the date read.
    for (const char16_t* text : {u"05/03/2026", u"5/3/2026", u" 5 / 3 / 2026 ", u"05/03/26", u"5/3/2026/"})
        EXPECT_EQ(StrToDate(QString::fromUtf16(text), argentine()), expected) << QString::fromUtf16(text).toStdString();
    // Without a year, the current one is taken.
    EXPECT_EQ(StrToDate(QStringLiteral("5/3"), argentine()),
              TDateTime::encodeDate(TDateTime::today().year(), 3, 5));
    // These fail for different reasons: a day the month lacks, a separator other than the
    // configured one, a time after the date, missing parts, day zero and a five-digit year. The 7
    // put in beforehand must survive each of them.
    for (const char16_t* text : {u"31/02/2026", u"05-03-2026", u"05/03/2026 10:00", u"", u"5", u"5/", u"0/1/2026",
                                 u"05/03/12026"}) {
        TDateTime value(7);
        EXPECT_FALSE(TryStrToDate(QString::fromUtf16(text), value, argentine())) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(value.value(), 7);
    }
    EXPECT_EQ(errorOf([] { StrToDate(QStringLiteral("31/02/2026"), argentine()); }),
              QStringLiteral("'31/02/2026' no es una fecha válida"));
}

TEST(StrToDate, TwoDigitYearsFallInTheFiftyYearWindow)
{
    // The window covers the hundred years that start fifty before the current one, so the expected
    // years are derived from today's date. In 2026 it runs from 1976 to 2075: "76" gives 1976 and
    // "75" gives 2075.
    const int windowStart = TDateTime::today().year() - 50;
    const int firstInWindow = windowStart % 100;
    const int lastBeforeWindow = (windowStart + 99) % 100;
    auto yearOf = [](int twoDigits) {
        // Padding to two digits matters: 5 must be typed as "05" to count as a two-digit year.
        return StrToDate(QStringLiteral("1/1/%1").arg(twoDigits, 2, 10, QChar(u'0')), argentine()).year();
    };
    EXPECT_EQ(yearOf(firstInWindow), windowStart);
    EXPECT_EQ(yearOf(lastBeforeWindow), windowStart + 99);
    // Typed with four digits, a small year stays as typed.
    EXPECT_EQ(StrToDate(QStringLiteral("1/1/0026"), argentine()).year(), 26);
}

TEST(StrToDate, FollowsTheOrderOfTheShortDateFormat)
{
    FormatSettings settings = argentine();
    // The same digits would be 3 May in day-first order; the format string alone makes them 5
    // March.
    settings.shortDateFormat = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(StrToDate(QStringLiteral("03/05/2026"), settings), TDateTime::encodeDate(2026, 3, 5));
    settings.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    // The separator is a setting of its own and has to be changed along with the format for dashes
    // to be accepted.
    settings.dateSeparator = u'-';
    EXPECT_EQ(StrToDate(QStringLiteral("2026-03-05"), settings), TDateTime::encodeDate(2026, 3, 5));
    EXPECT_EQ(DateToStr(TDateTime::encodeDate(2026, 3, 5), settings), QStringLiteral("2026-03-05"));
}

TEST(StrToTime, ReadsHoursMinutesSecondsAndMarkers)
{
    // The digits after the comma count milliseconds, not a fraction of a second: "09,5" is 9 s and
    // 5 ms, not 500 ms. With a marker, 12 am is hour 0 and 12 pm stays 12.
    const struct { const char16_t* text; int hour, minute, second, msec; } cases[] = {
        {u"14:07", 14, 7, 0, 0},     {u"14:07:09", 14, 7, 9, 0}, {u"14:07:09,5", 14, 7, 9, 5},
        {u"2:07 pm", 14, 7, 0, 0},   {u"2:07 p.m.", 14, 7, 0, 0}, {u"12:00 am", 0, 0, 0, 0},
        {u"12 PM", 12, 0, 0, 0},     {u"10", 10, 0, 0, 0},      {u"a.m. 9:30", 9, 30, 0, 0},
        {u" 9 : 30 ", 9, 30, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToTime(QString::fromUtf16(c.text), argentine()),
                  TDateTime::encodeTime(c.hour, c.minute, c.second, c.msec))
            << QString::fromUtf16(c.text).toStdString();
    // A marker calls for a twelve-hour clock, so 13 pm and 0 am are refused. A trailing colon
    // promises a part that is not there.
    for (const char16_t* text : {u"13:00 pm", u"0 am", u"25:00", u"10:60", u"10:", u"", u"10:00 x", u"05/03/2026"}) {
        TDateTime value(7);
        EXPECT_FALSE(TryStrToTime(QString::fromUtf16(text), value, argentine())) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(value.value(), 7);
        EXPECT_THROW(StrToTime(QString::fromUtf16(text), argentine()), EConvertError);
    }
    EXPECT_EQ(errorOf([] { StrToTime(QStringLiteral("25:00"), argentine()); }), QStringLiteral("'25:00' no es una hora válida"));
}

TEST(StrToDateTime, DateWithOptionalTimeOrTimeAlone)
{
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2026 14:07:09"), argentine()),
              TDateTime::encodeDateTime(2026, 3, 5, 14, 7, 9));
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2026"), argentine()), TDateTime::encodeDate(2026, 3, 5));
    // A time alone falls on day zero, 30/12/1899, so its value is just the fraction of the day.
    EXPECT_EQ(StrToDateTime(QStringLiteral("14:07"), argentine()), TDateTime::encodeTime(14, 7, 0));
    // Before day zero the time still adds to the magnitude: day -1 at 06:00 is -1 - 0.25 = -1.25,
    // not -0.75.
    EXPECT_EQ(StrToDateTime(QStringLiteral("29/12/1899 06:00"), argentine()).value(), -1.25);
    TDateTime value(7);
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("05/03/2026 x"), value, argentine()));
    EXPECT_EQ(value.value(), 7);
    EXPECT_EQ(errorOf([] { StrToDateTime(QStringLiteral("ayer"), argentine()); }),
              QStringLiteral("'ayer' no es una fecha y hora válida"));
    // What DateTimeToStr writes reads back.
    const TDateTime moment = TDateTime::encodeDateTime(2026, 12, 31, 23, 59, 59);
    EXPECT_EQ(StrToDateTime(DateTimeToStr(moment, argentine()), argentine()), moment);
}

} // namespace ConversionsTest

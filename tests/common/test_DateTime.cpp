/*
 * Tests a date and time held as a double: whole days from 1899-12-30, with the time as a fraction
 * of a day. Before day zero the fraction still counts forward from midnight, which is why
 * arithmetic and comparison go through whole milliseconds rather than the raw number. The tests
 * cover calendar limits, rounding near midnight, month arithmetic and conversion to and from Qt's
 * types. Invalid parts raise EConvertError, or return false from tryEncodeDate with the output
 * untouched.
 */
#include "common/DateTime.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace DateTimeTest {

struct DateCase
{
    int year, month, day;
    double value;
};

class TDateTimeDates : public testing::TestWithParam<DateCase> {};

// Decodes from the table's number rather than from the encoded result, so matching errors in the
// two directions cannot cancel out.
TEST_P(TDateTimeDates, EncodeAndDecodeThroughJulianDays)
{
    const DateCase& c = GetParam();
    const TDateTime encoded = TDateTime::encodeDate(c.year, c.month, c.day);
    EXPECT_EQ(encoded.value(), c.value);
    int year = 0, month = 0, day = 0;
    TDateTime(c.value).decodeDate(year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(TDateTime(c.value).toQDate(), QDate(c.year, c.month, c.day));
}

// Day 61 for 1 March 1900 follows from that year having no 29 February: 1 January is 2, 1 February
// is 33, and 28 days later comes 61.
INSTANTIATE_TEST_SUITE_P(Boundaries, TDateTimeDates,
                         testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1899, 12, 31, 1},
                                         DateCase{1899, 12, 29, -1}, DateCase{1900, 1, 1, 2},
                                         DateCase{1900, 3, 1, 61}, DateCase{2000, 2, 29, 36585},
                                         DateCase{2024, 2, 29, 45351}, DateCase{2025, 12, 31, 46022},
                                         DateCase{2026, 1, 1, 46023}, DateCase{1, 1, 1, -693593},
                                         DateCase{9999, 12, 31, 2958465}));

TEST(TDateTime, NegativeValuesKeepTheDayAndTakeTheFractionAsTime)
{
    // -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
    const TDateTime value(-1.25);
    EXPECT_EQ(value.toQDate(), QDate(1899, 12, 29));
    EXPECT_EQ(value.toQTime(), QTime(6, 0));
    // As elapsed time, -1.25 is one day back and six hours forward, so -18 hours. Multiplying the
    // number by 24 would give -30.
    EXPECT_EQ(value.toMSecs(), -18 * 3600000LL);
    EXPECT_EQ(TDateTime::fromMSecs(value.toMSecs()).value(), -1.25);
    EXPECT_EQ(TDateTime::encodeDateTime(1899, 12, 29, 6, 0, 0).value(), -1.25);
    // -0.5 and 0.5 are the same moment on day 0.
    EXPECT_EQ(TDateTime(-0.5), TDateTime(0.5));
    // The parts carry their own signs: the day is -1 and the time a positive 0.25.
    EXPECT_EQ(value.datePart().value(), -1);
    EXPECT_EQ(value.timePart().value(), 0.25);
}

TEST(TDateTime, TimesRoundToWholeMilliseconds)
{
    const TDateTime time = TDateTime::encodeTime(23, 59, 59, 999);
    EXPECT_EQ(time.toMSecs(), TDateTime::MSecsPerDay - 1);
    int hour = 0, minute = 0, second = 0, msec = 0;
    time.decodeTime(hour, minute, second, msec);
    EXPECT_EQ(std::make_tuple(hour, minute, second, msec), std::make_tuple(23, 59, 59, 999));
    // A value a fraction of a millisecond off still compares equal.
    const TDateTime noon = TDateTime::encodeDateTime(2026, 3, 5, 12, 0, 0);
    // 1e-10 of a day is under 0.01 ms and vanishes in the rounding; a whole millisecond, on the
    // next line, must not.
    EXPECT_EQ(noon, TDateTime(noon.value() + 1e-10));
    EXPECT_NE(noon, TDateTime(noon.value() + 1.0 / TDateTime::MSecsPerDay));
    // Less than half a millisecond before midnight rounds into the next day.
    EXPECT_EQ(TDateTime(46086.0 - 0.4 / TDateTime::MSecsPerDay).toQDate(), QDate(2026, 3, 5));
    // 0.6 ms before midnight rounds to 1 ms before it, so the time stays on the same day.
    EXPECT_EQ(TDateTime(1.0 - 0.6 / TDateTime::MSecsPerDay).toQTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(TDateTime::encodeTime(6, 0, 0).value(), 0.25);
}

TEST(TDateTime, InvalidPartsRaiseInSpanish)
{
    const struct { int year, month, day; } dates[] = {{2025, 2, 29}, {2026, 13, 1}, {2026, 0, 1},
                                                       {2026, 4, 31}, {0, 1, 1},     {10000, 1, 1},
                                                       {2026, 1, 0}};
    for (const auto& d : dates) {
        // The 5 must survive a failed encode.
        TDateTime result(5);
        EXPECT_FALSE(TDateTime::tryEncodeDate(d.year, d.month, d.day, result));
        EXPECT_EQ(result.value(), 5);
        EXPECT_THROW(TDateTime::encodeDate(d.year, d.month, d.day), EConvertError);
    }
    const struct { int hour, minute, second, msec; } times[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0},
                                                                {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto& t : times)
        EXPECT_THROW(TDateTime::encodeTime(t.hour, t.minute, t.second, t.msec), EConvertError);
    try {
        TDateTime::encodeDate(2025, 2, 29);
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Argumento inválido para codificar una fecha"));
    }
    // Converting NaN or 1e300 to an integer is undefined in C++, so both must be refused before
    // the conversion.
    EXPECT_THROW(TDateTime(std::nan("")).toMSecs(), EConvertError);
    EXPECT_THROW(TDateTime(1e300).toQDate(), EConvertError);
}

TEST(TDateTime, WeekdaysAreIso)
{
    EXPECT_EQ(TDateTime::encodeDate(2026, 3, 5).dayOfWeekIso(), 4); // Thursday
    EXPECT_EQ(TDateTime::encodeDate(2026, 3, 8).dayOfWeekIso(), 7); // Sunday
    EXPECT_EQ(TDateTime(0).dayOfWeekIso(), 6); // 1899-12-30 was a Saturday
    // -1.25 belongs to 29 December 1899, a Friday. Rounding the number down to -2 would give
    // Thursday.
    EXPECT_EQ(TDateTime(-1.25).dayOfWeekIso(), 5);
}

TEST(TDateTime, AddMonthsClampsTheDayAndKeepsTheTime)
{
    // The day is cut to the length of the target month: 31 January plus one gives 28 February in
    // 2026 and 29 in 2024. Moves across a year end, in both directions, must carry into the year.
    const struct { int year, month, day, months, newYear, newMonth, newDay; } cases[] = {
        {2026, 1, 31, 1, 2026, 2, 28}, {2024, 1, 31, 1, 2024, 2, 29}, {2026, 3, 31, -1, 2026, 2, 28},
        {2025, 12, 15, 1, 2026, 1, 15}, {2026, 1, 15, -1, 2025, 12, 15}, {2026, 5, 31, -24, 2024, 5, 31},
        {2024, 2, 29, 12, 2025, 2, 28}, {2026, 1, 1, 0, 2026, 1, 1},
    };
    for (const auto& c : cases) {
        const TDateTime start = TDateTime::encodeDateTime(c.year, c.month, c.day, 10, 20, 0);
        EXPECT_EQ(start.addMonths(c.months), TDateTime::encodeDateTime(c.newYear, c.newMonth, c.newDay, 10, 20, 0))
            << c.year << "-" << c.month << "-" << c.day << " + " << c.months;
    }
    // The result would fall in the year 10000, past the last date that can be encoded.
    EXPECT_THROW(TDateTime::encodeDate(9999, 12, 1).addMonths(1), EConvertError);
}

TEST(TDateTime, QtConversionsUseTheWallClockFields)
{
    // 1987-10-25 00:00 did not exist on Argentine clocks (DST began at midnight).
    const QDateTime skipped(QDate(1987, 10, 25), QTime(0, 0), Qt::UTC);
    const TDateTime value = TDateTime::fromQDateTime(skipped);
    EXPECT_EQ(value, TDateTime::encodeDate(1987, 10, 25));
    EXPECT_EQ(value.toQDateTime(), skipped);
    EXPECT_EQ(TDateTime::fromQTime(QTime(10, 20, 30, 40)), TDateTime::encodeTime(10, 20, 30, 40));
    EXPECT_THROW(TDateTime::fromQDate(QDate()), EConvertError);
}

TEST(TDateTime, NowAndTodayFollowTheWallClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    // The date is read on both sides of now(), so a run that crosses midnight still finds a match.
    const TDateTime todayBefore = TDateTime::today();
    const TDateTime now = TDateTime::now();
    const TDateTime todayAfter = TDateTime::today();
    EXPECT_EQ(todayBefore.timePart().value(), 0);
    EXPECT_TRUE(now.datePart() == todayBefore || now.datePart() == todayAfter); // either side of a midnight
    // The five seconds allow for a slow machine between the two clock readings.
    EXPECT_LE(std::abs(now.toMSecs() - TDateTime::fromQDateTime(before).toMSecs()), 5000);
}

} // namespace DateTimeTest

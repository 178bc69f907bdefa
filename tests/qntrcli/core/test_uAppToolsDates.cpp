/*
 * Pins down the date helpers at their edges: empty filter bounds, one-day and reversed periods,
 * birthdays around leap days, and month numbers outside the calendar. The tests share nothing but
 * a small date builder, and each compares results with fixed dates or texts.
 */
#include "common/CliError.h"
#include "qntrcli/core/uAppToolsDates.h"

#include <gtest/gtest.h>

namespace AppToolsDatesTests {

TDateTime day(int year, int month, int dayOfMonth)
{
    return TDateTime::encodeDate(year, month, dayOfMonth);
}

TEST(AppToolsDates, EmptyBoundsBecomeTheFilterLimits)
{
    // A default-constructed date stands for an open bound and becomes a fixed limit; a real date
    // passes through unchanged.
    EXPECT_EQ(DateFromOrMin(TDateTime()), day(1990, 1, 1));
    EXPECT_EQ(DateToOrMax(TDateTime()), day(2050, 1, 1));
    EXPECT_EQ(DateFromOrMin(day(2025, 3, 4)), day(2025, 3, 4));
    EXPECT_EQ(DateToOrMax(day(2025, 3, 4)), day(2025, 3, 4));
}

TEST(AppToolsDates, APeriodMayNotEndBeforeItStarts)
{
    // A period of a single day, with equal ends, is accepted.
    EXPECT_NO_THROW(CheckPeriodDates(day(2025, 1, 1), day(2025, 1, 1)));
    try {
        CheckPeriodDates(day(2025, 2, 1), day(2025, 1, 31));
        // Reached only if nothing was thrown; without it a missing error would let the test pass.
        FAIL() << "no error";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("La fecha de inicio debe ser menor a la fecha de fin del período"));
    }
}

TEST(AppToolsDates, YearsBetweenCountsWholeYearsOfTheLaterDate)
{
    struct Case
    {
        TDateTime later;
        TDateTime earlier;
        int years;
    };
    // The month and day decide whether the last year is complete. When the first date precedes the
    // second the result is 0, not a negative count.
    const Case cases[] = {
        {day(2024, 2, 28), day(2023, 3, 1), 0},
        {day(2024, 3, 1), day(2023, 3, 1), 1},
        {day(2025, 6, 1), day(1980, 5, 31), 45},
        {day(2020, 1, 1), day(2020, 1, 1), 0},
        {day(2019, 1, 1), day(2020, 1, 1), 0},
        // A birthday counts on its own day; 29 February turns on 1 March.
        {day(2010, 6, 15), day(2000, 6, 15), 10},
        {day(2010, 6, 14), day(2000, 6, 15), 9},
        {day(2001, 2, 28), day(2000, 2, 29), 0},
        {day(2001, 3, 1), day(2000, 2, 29), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YearsBetween(c.later, c.earlier), c.years);
}

TEST(AppToolsDates, LongMonthNamesAreTheSessionsOwn)
{
    EXPECT_EQ(LongMonthName(1), QStringLiteral("enero"));
    EXPECT_EQ(LongMonthName(12), QStringLiteral("diciembre"));
    // Months run from 1 to 12; a number on either side gives an empty name and no error.
    EXPECT_TRUE(LongMonthName(13).isEmpty());
    EXPECT_TRUE(LongMonthName(0).isEmpty());
}

} // namespace AppToolsDatesTests

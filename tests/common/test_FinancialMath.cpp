#include "common/Exceptions.h"
#include "common/FinancialMath.h"
#include "common/ToolBox.h"
#include "common/qnUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ThrowsMessage;

namespace FinancialMathTest {

Currency amount(const char16_t* text) { return Currency::parse(text); }

// The two roundings every loan amount goes through: the explicit one (half
// away from zero, to the book's decimals) and the one a floating result takes
// when it is stored as a currency (four decimals, ties to even).
TEST(LoanRounding, ExplicitRoundingAgainstStoredFloatingResult)
{
    EXPECT_EQ(RoundDecimals(2, amount(u"30.015")), amount(u"30.02"));
    EXPECT_EQ(RoundDecimals(2, amount(u"-2.675")), amount(u"-2.68"));
    EXPECT_EQ(RoundDecimals(2, amount(u"30.025")), amount(u"30.03"));
    EXPECT_EQ(Currency::fromDouble(1.23445L), amount(u"1.2344"));
    EXPECT_EQ(Currency::fromDouble(1.23455L), amount(u"1.2346"));
    // The same tie one digit earlier: half away from zero goes up where
    // ties to even stays.
    EXPECT_EQ(RoundDecimals(3, amount(u"1.2345")), amount(u"1.235"));
    EXPECT_EQ(amount(u"1.2345").roundedTiesToEven(3), amount(u"1.234"));
    EXPECT_DOUBLE_EQ(RateFor30Days(36.5), 3.0);
    EXPECT_DOUBLE_EQ(RateFor30Days(0), 0.0);
}

struct InstalmentCase
{
    int instalments;
    double rate;
    const char16_t* amount;
    const char16_t* instalment;
};

// Hand-checked: A x r x (1+r)^n / ((1+r)^n - 1).
const InstalmentCase InstalmentCases[] = {
    {12, 2, u"1000", u"94.5596"},    // 1000 x 0.02 x 1.26824 / 0.26824
    {1, 2, u"1000", u"1020"},        // one instalment: A x (1 + r)
    {3, 5, u"1000", u"367.2086"},    // 1000 x 0.05 x 1.157625 / 0.157625
    {24, 3, u"50000", u"2952.3708"}, // a two-year plan at 3 % a month
    {12, 0, u"1000", u"83.3333"},    // without interest: A / n
    {3, 0, u"100", u"33.3333"},
    {1, 0, u"250.5", u"250.5"},
    {6, 2.5, u"0", u"0"},
};

TEST(FrenchInstalment, GivesTheHandCheckedInstalments)
{
    for (const InstalmentCase& c : InstalmentCases)
        EXPECT_EQ(FrenchInstalment(c.instalments, c.rate, amount(c.amount)), amount(c.instalment))
            << c.instalments << " cuotas al " << c.rate << " %";
}

TEST(FrenchInstalment, RefusesNoInstalmentsAndNegativeRates)
{
    EXPECT_THAT([] { FrenchInstalment(0, 2, amount(u"1000")); },
                ThrowsMessage<Exception>(testing::StrEq("La cantidad de cuotas debe ser mayor que cero.")));
    EXPECT_THAT([] { FrenchInstalment(12, -1, amount(u"1000")); },
                ThrowsMessage<Exception>(testing::StrEq("La tasa de interés no puede ser negativa.")));
}

TEST(FrenchInstalment, PowerIsTheExponentialOfTheLogarithm)
{
    EXPECT_NEAR(double(Power(12, 1.02L)), 1.2682417945625455, 1e-15);
    EXPECT_NEAR(double(Power(0.5, 9)), 3.0, 1e-15);
    EXPECT_DOUBLE_EQ(double(Power(0, 7)), 1.0);
}

TEST(DaysBetweenDates, CountsWholeDaysInEitherOrder)
{
    const TDateTime jan31 = TDateTime::encodeDate(2025, 1, 31);
    const TDateTime mar1 = TDateTime::encodeDate(2025, 3, 1);
    const struct
    {
        TDateTime from, until;
        int days;
    } cases[] = {
        {jan31, mar1, 29},
        {mar1, jan31, 29},
        {TDateTime::encodeDateTime(2025, 5, 2, 8, 0, 0), TDateTime::encodeDateTime(2025, 5, 2, 23, 59, 59), 0},
        {TDateTime::encodeDateTime(2025, 5, 2, 18, 0, 0), TDateTime::encodeDateTime(2025, 5, 4, 6, 0, 0), 1},
        {TDateTime::encodeDate(2024, 1, 1), TDateTime::encodeDate(2025, 1, 1), 366},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysBetweenDates(c.from, c.until), c.days) << c.from.value() << " " << c.until.value();
}

} // namespace FinancialMathTest

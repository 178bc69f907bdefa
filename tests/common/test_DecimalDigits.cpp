/*
 * Pins down how numbers become a sign, integer digits and fraction digits: built from a long
 * double at a chosen count of significant digits or from a currency's raw integer, then rounded in
 * place. Results pass through shown(), which joins the parts with a plain point, so the
 * expectations do not depend on regional settings. Thousands grouping is checked apart, on bare
 * digit strings.
 */
#include "common/DecimalDigits.h"

#include <gtest/gtest.h>

#include <limits>

namespace DecimalDigitsTest {

QString shown(const DecimalDigits& number)
{
    QString integer = number.integerDigits();
    // Empty integer digits stand for zero; without this 0.05 would show as ".05".
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    const QString fraction = number.fractionDigits();
    return (number.negative ? QStringLiteral("-") : QString()) + integer
        + (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
}

TEST(DecimalDigits, RoundingCarriesThroughNinesAndAwayFromZero)
{
    // Negative decimals round to the left of the point: at -3, 555 goes to the nearest thousand,
    // 1000, while 123.456 goes to 0.
    const struct { long double value; int decimals; const char* expected; } cases[] = {
        {9.995, 2, "10"},       {-9.995, 2, "-10"},    {999.5, 0, "1000"}, {0.05, 1, "0.1"},
        {0.04, 1, "0"},         {-0.04, 1, "0"},       {0.0005, 3, "0.001"}, {123.456, -1, "120"},
        {123.456, -3, "0"},     {555, -3, "1000"},     {1.5, 5, "1.5"},
    };
    for (const auto& c : cases) {
        DecimalDigits number = DecimalDigits::fromLongDouble(c.value, 15);
        number.roundToDecimals(c.decimals);
        EXPECT_EQ(shown(number), QString::fromLatin1(c.expected)) << double(c.value) << " to " << c.decimals;
        if (number.isZero()) {
            EXPECT_FALSE(number.negative); // a rounded-away value shows no sign
        }
    }
}

TEST(DecimalDigits, SignificantDigitsOfDoublesAndAmounts)
{
    EXPECT_EQ(shown(DecimalDigits::fromLongDouble(0.1 + 0.2, 15)), QStringLiteral("0.3"));
    EXPECT_EQ(shown(DecimalDigits::fromLongDouble(0.1 + 0.2, 17)), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(shown(DecimalDigits::fromLongDouble(-0.0, 15)), QStringLiteral("0"));
    EXPECT_EQ(shown(DecimalDigits::fromLongDouble(1e-7, 15)), QStringLiteral("0.0000001"));
    EXPECT_EQ(shown(DecimalDigits::fromCurrency(Currency::max())), QStringLiteral("922337203685477.5807"));
    // The lowest raw value has no positive qint64 counterpart, so its magnitude ends in 5808, one
    // past the maximum's 5807.
    EXPECT_EQ(shown(DecimalDigits::fromCurrency(Currency::fromRaw(std::numeric_limits<qint64>::min()))),
              QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(shown(DecimalDigits::fromCurrency(Currency::fromRaw(-120000))), QStringLiteral("-12"));
    // Raw amounts carry four decimals, so 99999 is 9.9999; rounding to two significant digits
    // carries over to 10.
    DecimalDigits number = DecimalDigits::fromCurrency(Currency::fromRaw(99999));
    number.roundToSignificant(2);
    EXPECT_EQ(shown(number), QStringLiteral("10"));
}

TEST(DecimalDigits, GroupsThousandsFromTheRight)
{
    EXPECT_EQ(groupThousands(QStringLiteral("1234567"), u'.'), QStringLiteral("1.234.567"));
    EXPECT_EQ(groupThousands(QStringLiteral("123456"), u'.'), QStringLiteral("123.456"));
    EXPECT_EQ(groupThousands(QStringLiteral("12"), u'.'), QStringLiteral("12"));
    EXPECT_EQ(groupThousands(QStringLiteral("1234"), QChar()), QStringLiteral("1234"));
}

} // namespace DecimalDigitsTest

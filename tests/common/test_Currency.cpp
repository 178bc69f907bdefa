/*
 * Tests a fixed-point amount stored as a qint64 count of ten-thousandths, with a range that is the
 * same on both sides of zero. Arithmetic and conversions round ties to even at the fourth decimal,
 * while the named roundings let the caller choose how ties go. Results out of range and divisions
 * by zero raise instead of wrapping, and malformed text raises or, through tryParse, returns
 * false. The tables compare raw counts rather than decimals, so a difference of one unit in the
 * last place shows.
 */
#include "common/Currency.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace CurrencyTest {

// The largest amount has this raw value and the smallest its negative, so the lowest qint64, one
// further down, lies outside the range.
constexpr qint64 MaxRaw = std::numeric_limits<qint64>::max();

// Takes ten-thousandths, so raw(5000) is 0.5. No range check happens on the way in.
Currency raw(qint64 value) { return Currency::fromRaw(value); }

// One input with its expected result under both tie rules; the two results differ only when the
// dropped part is exactly half and the kept digit is even.
struct RoundingCase
{
    qint64 input; // raw ten-thousandths
    int decimals;
    qint64 halfAwayFromZero;
    qint64 tiesToEven;
};

class CurrencyRounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(CurrencyRounding, NamedRoundingsDifferOnlyOnTies)
{
    const RoundingCase& c = GetParam();
    EXPECT_EQ(raw(c.input).roundedHalfAwayFromZero(c.decimals).raw(), c.halfAwayFromZero);
    EXPECT_EQ(raw(c.input).roundedTiesToEven(c.decimals).raw(), c.tiesToEven);
}

// Rounding to cents works in steps of 100 raw units. 10050 is 100.5 cents: away from zero gives
// 101, to even gives 100. 10150 is 101.5 cents, and both rules give 102.
INSTANTIATE_TEST_SUITE_P(
    SignsTiesAndDecimals, CurrencyRounding,
    testing::Values(RoundingCase{25000, 0, 30000, 20000},      // 2.5
                    RoundingCase{-25000, 0, -30000, -20000},   // -2.5
                    RoundingCase{35000, 0, 40000, 40000},      // 3.5
                    RoundingCase{-35000, 0, -40000, -40000},
                    RoundingCase{24999, 0, 20000, 20000},
                    RoundingCase{-25001, 0, -30000, -30000},
                    RoundingCase{10050, 2, 10100, 10000},      // 1.005 to cents
                    RoundingCase{-10050, 2, -10100, -10000},
                    RoundingCase{10150, 2, 10200, 10200},
                    RoundingCase{5, 3, 10, 0},                 // 0.0005
                    RoundingCase{-5, 3, -10, 0},
                    RoundingCase{15, 3, 20, 20},
                    RoundingCase{12345, 4, 12345, 12345},      // nothing to round
                    RoundingCase{0, 0, 0, 0},
                    RoundingCase{4999, 0, 0, 0},
                    RoundingCase{5000, 0, 10000, 0},           // 0.5
                    RoundingCase{-5000, 0, -10000, 0}));

TEST(Currency, RoundingToInvalidDecimalsRaises)
{
    // The scale has four decimals, so a request for five is an error rather than a rounding that
    // changes nothing.
    EXPECT_THROW(raw(1).roundedHalfAwayFromZero(5), EConvertError);
    EXPECT_THROW(raw(1).roundedTiesToEven(-1), EConvertError);
}

TEST(Currency, RoundingPastTheLimitRaisesInsteadOfWrapping)
{
    // The maximum ends in 477.5807, so rounding to units would need 478, which does not fit.
    // Rounding can overflow although its input is valid, so the range has to be checked on the
    // result.
    EXPECT_THROW(Currency::max().roundedHalfAwayFromZero(0), EOverflow);
    EXPECT_THROW(Currency::min().roundedTiesToEven(0), EOverflow);
    EXPECT_EQ(Currency::max().roundedHalfAwayFromZero(2).raw(), MaxRaw - 7); // .5807 -> .58
    EXPECT_THROW(Currency::max().roundedHalfAwayFromZero(3), EOverflow); // .5807 -> .581
}

TEST(Currency, ArithmeticRoundsTiesToEven)
{
    // 0.0001 * 0.5 = 0.00005: a tie at the fourth decimal.
    EXPECT_EQ((raw(1) * raw(5000)).raw(), 0);
    // 3 * 5000 is 15000, and dividing by the scale of 10000 leaves 1.5, which goes to the even 2.
    // The negative case mirrors it, and -0.5 goes to 0.
    EXPECT_EQ((raw(3) * raw(5000)).raw(), 2);
    EXPECT_EQ((raw(-3) * raw(5000)).raw(), -2);
    EXPECT_EQ((raw(-1) * raw(5000)).raw(), 0);
    // 1 / 3 and 2 / 3.
    EXPECT_EQ((Currency::fromInt(1) / Currency::fromInt(3)).raw(), 3333);
    EXPECT_EQ((Currency::fromInt(2) / Currency::fromInt(3)).raw(), 6667);
    EXPECT_EQ((Currency::fromInt(-2) / Currency::fromInt(3)).raw(), -6667);
    // Dividing by a plain integer divides the raw count directly: 5 / 2 is 2.5 and gives 2, 7 / 2
    // is 3.5 and gives 4. The signs of both operands must be settled before the tie is.
    EXPECT_EQ((raw(5) / qint64(2)).raw(), 2);
    EXPECT_EQ((raw(7) / qint64(2)).raw(), 4);
    EXPECT_EQ((raw(-7) / qint64(-2)).raw(), 4);
    EXPECT_EQ((raw(7) / qint64(-2)).raw(), -4);
}

TEST(Currency, ProductsOfLargeAmountsUseWideIntermediates)
{
    // 300000000 * 3000: both raws exceed 2^31 and their product 2^63.
    const Currency price = Currency::fromInt(300000000);
    EXPECT_EQ((price * Currency::fromInt(3000)).raw(), qint64(900000000000) * Currency::Scale);
    // Scaling the dividend by 10000 before dividing would exceed 64 bits here although the
    // quotient fits, so division needs the wide intermediate as well.
    EXPECT_EQ((Currency::max() / Currency::fromInt(1)), Currency::max());
    EXPECT_EQ(Currency::fromInt(100) * qint64(-3), Currency::fromInt(-300));
}

TEST(Currency, OverflowRaisesEverywhere)
{
    const Currency one = Currency::fromInt(1);
    EXPECT_THROW(Currency::max() + raw(1), EOverflow);
    EXPECT_THROW(Currency::min() - raw(1), EOverflow);
    // The exact result, -2^63, fits a qint64, so a check for 64-bit overflow alone would let it
    // through; the range ends one unit earlier.
    EXPECT_THROW(Currency::min() + raw(-1), EOverflow);
    EXPECT_THROW(Currency::max() * Currency::fromInt(2), EOverflow);
    EXPECT_THROW(Currency::max() * qint64(-2), EOverflow);
    EXPECT_THROW(Currency::max() / raw(5000), EOverflow);
    // 922337203685478 * 10000 passes the limit of 9223372036854775807, while one unit less fits,
    // as checked further down.
    EXPECT_THROW(Currency::fromInt(922337203685478), EOverflow);
    EXPECT_THROW(Currency::fromInt(std::numeric_limits<qint64>::min()), EOverflow);
    EXPECT_THROW(Currency::fromDouble(1e15L), EOverflow);
    EXPECT_THROW(Currency::fromDouble(-1e15L), EOverflow);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<long double>::infinity()), EOverflow);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<long double>::quiet_NaN()), EOverflow);
    EXPECT_THROW(Currency::parse(u"922337203685477.5808"), EOverflow);
    EXPECT_THROW(Currency::parse(u"-1e16"), EOverflow);
    // Order matters: subtracting first keeps each step in range, while adding first would raise.
    EXPECT_EQ(Currency::max() - one + one, Currency::max());
    EXPECT_EQ(Currency::fromInt(922337203685477).raw(), 9223372036854770000);
    try {
        (void)(Currency::max() + one);
        FAIL();
    } catch (const EOverflow& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Desbordamiento")));
    }
}

TEST(Currency, ARawValueBelowTheRangeDoesNotWrap)
{
    // Only fromRaw can make it, from a corrupt stored value.
    const Currency lowest = raw(std::numeric_limits<qint64>::min());
    // The opposite of -2^63 is 2^63, which a qint64 cannot hold. Writing it as text meets the same
    // magnitude, so toString must not get its digits by negating in 64 bits.
    EXPECT_THROW(-lowest, EOverflow);
    EXPECT_EQ(lowest.toString(), QStringLiteral("-922337203685477.5808"));
}

TEST(Currency, DivisionByZeroRaises)
{
    EXPECT_THROW(Currency::fromInt(1) / Currency(), EZeroDivide);
    EXPECT_THROW(Currency::fromInt(1) / qint64(0), EZeroDivide);
    // Zero over zero counts as a division by zero too, not as zero.
    try {
        (void)(Currency() / Currency());
        FAIL();
    } catch (const EZeroDivide& error) {
        EXPECT_EQ(error.message(), QStringLiteral("División por cero"));
    }
}

TEST(Currency, FromDoubleRoundsTiesToEvenAtTheFourthDecimal)
{
    // Exact binary ties: 0.00005 is not one, 2^-15 scaled is.
    EXPECT_EQ(Currency::fromDouble(0.5L / 10000).raw(), 0);
    EXPECT_EQ(Currency::fromDouble(1.5L / 10000).raw(), 2);
    EXPECT_EQ(Currency::fromDouble(-2.5L / 10000).raw(), -2);
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(45.5).raw(), 455000);
    EXPECT_EQ(Currency::fromDouble(-0.00006L).raw(), -1);
    // The L suffix is needed: near this size doubles are 0.125 apart, so a plain double would
    // become 922337203685477.625 and overflow.
    EXPECT_EQ(Currency::fromDouble(922337203685477.5807L), Currency::max());
}

struct ParseCase
{
    const char16_t* text;
    qint64 raw;
};

class CurrencyParse : public testing::TestWithParam<ParseCase> {};

// Runs each text through both entry points, so parse and tryParse cannot drift apart.
TEST_P(CurrencyParse, ReadsDigitsExactly)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(Currency::parse(c.text).raw(), c.raw) << QString::fromUtf16(c.text).toStdString();
    Currency parsed;
    EXPECT_TRUE(Currency::tryParse(c.text, parsed));
    EXPECT_EQ(parsed.raw(), c.raw);
}

// Digits far past the fourth decimal still count: 0.000050000001 is just over a tie and gives 1,
// while 0.00004999... stays below it and gives 0, which a trip through a double could lose. The
// range is judged after rounding, so 922337203685477.58074 still reads as the maximum. An exponent
// moves the point before rounding: 15e-5 is 1.5 units and gives 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, CurrencyParse,
    testing::Values(ParseCase{u"0", 0}, ParseCase{u"-1234.5678", -12345678}, ParseCase{u"+3", 30000},
                    ParseCase{u"  12.5  ", 125000}, ParseCase{u".5", 5000}, ParseCase{u"5.", 50000},
                    // extra decimals round ties to even, as storing a text into a currency does
                    ParseCase{u"0.00005", 0}, ParseCase{u"0.00015", 2}, ParseCase{u"-0.00005", 0},
                    ParseCase{u"-0.00015", -2}, ParseCase{u"0.000050000001", 1},
                    ParseCase{u"0.00004999999999999999999999999999", 0}, ParseCase{u"1.23456", 12346},
                    ParseCase{u"922337203685477.5807", MaxRaw}, ParseCase{u"-922337203685477.5807", -MaxRaw},
                    ParseCase{u"922337203685477.58074", MaxRaw}, ParseCase{u"1.5E3", 15000000},
                    ParseCase{u"15e-5", 2}, ParseCase{u"00000000000000000000000012", 120000}));

TEST(Currency, ParseRejectsWhatIsNotANumber)
{
    // By default the point is the only separator, so "1,5" fails, as does a blank used to group
    // thousands.
    for (const char16_t* text : {u"", u" ", u"-", u"abc", u"1.2.3", u"12a", u"1e", u"1 000", u"--1", u"1,5"}) {
        Currency parsed = Currency::fromInt(7);
        EXPECT_FALSE(Currency::tryParse(text, parsed)) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(parsed, Currency::fromInt(7)); // untouched on failure
        EXPECT_THROW(Currency::parse(text), EConvertError);
    }
    try {
        Currency::parse(u"12a");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("'12a' no es un valor de punto flotante válido"));
    }
}

TEST(Currency, ParseTakesTheGivenSeparators)
{
    // The decimal separator comes first and the thousands separator second; with the latter left
    // out, grouping is refused.
    EXPECT_EQ(Currency::parse(u"1.234.567,89", u',', u'.').raw(), 12345678900);
    EXPECT_EQ(Currency::parse(u"-1234,5", u',').raw(), -12345000);
    Currency parsed;
    EXPECT_FALSE(Currency::tryParse(u"1.234,5", parsed, u','));         // no thousands given
    EXPECT_FALSE(Currency::tryParse(u".5", parsed, u',', u'.'));        // a separator needs digits before it
    EXPECT_FALSE(Currency::tryParse(u"1,5.3", parsed, u',', u'.'));     // none after the point
}

TEST(Currency, ToStringIsTheShortestText)
{
    EXPECT_EQ(Currency::fromDouble(45.5).toString(), QStringLiteral("45.5"));
    EXPECT_EQ(raw(-1).toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Currency::fromInt(3).toString(u','), QStringLiteral("3"));
    EXPECT_EQ(raw(-12345000).toString(u','), QStringLiteral("-1234,5"));
    EXPECT_EQ(Currency().toString(), QStringLiteral("0"));
    EXPECT_EQ(Currency::max().toString(), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(Currency::min().toString(), QStringLiteral("-922337203685477.5807"));
    // Trailing zeros are dropped from the text, -990 becoming "-0.099", and reading it back must
    // still give the same raw count.
    for (const qint64 value : {qint64(1), qint64(10), qint64(-990), MaxRaw, -MaxRaw, qint64(120000)})
        EXPECT_EQ(Currency::parse(raw(value).toString()).raw(), value);
}

TEST(Currency, LiteralsAndAccessors)
{
    EXPECT_EQ((12.34_cur).raw(), 123400);
    EXPECT_EQ((7_cur).raw(), 70000);
    // Truncation goes toward zero: -2.5 gives -2, where rounding down would give -3.
    EXPECT_EQ(raw(-25000).trunc(), -2);
    EXPECT_EQ(raw(-25000).sign(), -1);
    EXPECT_EQ((-Currency::min()), Currency::max());
    EXPECT_DOUBLE_EQ(raw(12345).toDouble(), 1.2345);
    EXPECT_LT(raw(-1), Currency());
}

} // namespace CurrencyTest

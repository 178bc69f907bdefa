/*
 * Checks the money, date and percentage helpers, largely through tables of inputs and expected
 * results. Amounts are parsed from text into Currency, which keeps four exact decimals, so the
 * expected values can be compared for equality. The tables fix the rounding direction, the
 * accepted range and the sign conventions that callers of these functions depend on.
 */
#include "common/Exceptions.h"
#include "common/ToolBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ThrowsMessage;

namespace ToolBoxTest {

// Going through text keeps amounts such as 999999999999.99 exact, with no double in between.
Currency amount(const char16_t* text) { return Currency::parse(text); }

struct WordsCase
{
    const char16_t* amount;
    const char* words;
};

// The rows cover the irregular Spanish forms. One hundred is CIEN when nothing follows within its
// group and CIENTO otherwise; UNO shortens to UN before MIL and MILLONES, as in 21000; and one
// thousand is plain MIL, without UN. 31000031 shows both forms at once: TREINTA Y UN before
// MILLONES, TREINTA Y UNO at the end.
const WordsCase WordsCases[] = {
    {u"0", "CERO"},
    {u"1", "UNO"},
    {u"10", "DIEZ"},
    {u"15", "QUINCE"},
    {u"16", "DIECISEIS"},
    {u"20", "VEINTE"},
    {u"21", "VEINTIUNO"},
    {u"45", "CUARENTA Y CINCO"},
    {u"100", "CIEN"},
    {u"101", "CIENTO UNO"},
    {u"110", "CIENTO DIEZ"},
    {u"500", "QUINIENTOS"},
    {u"1000", "MIL"},
    {u"1001", "MIL UNO"},
    {u"1100", "MIL CIEN"},
    {u"21000", "VEINTIUN MIL"},
    {u"31000", "TREINTA Y UN MIL"},
    {u"101000", "CIENTO UN MIL"},
    {u"100000", "CIEN MIL"},
    {u"1000000", "UN MILLON"},
    {u"2000000", "DOS MILLONES"},
    {u"21000000", "VEINTIUN MILLONES"},
    {u"31000031", "TREINTA Y UN MILLONES TREINTA Y UNO"},
    {u"1000000000", "MIL MILLONES"},
    {u"1000001000", "MIL MILLONES MIL"},
    {u"2001000000", "DOS MIL UN MILLONES"},
    {u"999999999999", "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
                      "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE"},
    // Without cents the fraction is dropped, not rounded into the units.
    {u"45.5", "CUARENTA Y CINCO"},
    {u"45.999", "CUARENTA Y CINCO"},
};

TEST(AmountToWords, ReadsTheIntegerPartInSpanish)
{
    for (const WordsCase& c : WordsCases)
        EXPECT_EQ(AmountToWords(amount(c.amount), false, false), QString::fromUtf8(c.words))
            << QString::fromUtf16(c.amount).toStdString();
}

// With the last argument true the amount is rounded to cents before it is split, so 45.125 reads
// 13/100 and 45.1249 reads 12/100. That is why 45.999 becomes forty-six here but stays forty-five
// when no cents are requested.
TEST(AmountToWords, CentsFollowAsTwoDigits)
{
    const WordsCase cases[] = {
        {u"45.5", "CUARENTA Y CINCO CON 50/100 CTVOS.-"},
        {u"0", "CERO CON 00/100 CTVOS.-"},
        {u"0.05", "CERO CON 05/100 CTVOS.-"},
        {u"1000.1", "MIL CON 10/100 CTVOS.-"},
        // Rounded half away from zero before splitting: 45.999 is 46 with no cents.
        {u"45.999", "CUARENTA Y SEIS CON 00/100 CTVOS.-"},
        {u"45.125", "CUARENTA Y CINCO CON 13/100 CTVOS.-"},
        {u"45.1249", "CUARENTA Y CINCO CON 12/100 CTVOS.-"},
        {u"999999999999.99", "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
                              "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON 99/100 CTVOS.-"},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(AmountToWords(amount(c.amount), false, true), QString::fromUtf8(c.words))
            << QString::fromUtf16(c.amount).toStdString();
}

TEST(AmountToWords, LowerCaseOnRequest)
{
    EXPECT_EQ(AmountToWords(amount(u"21"), true, false), QStringLiteral("veintiuno"));
    EXPECT_EQ(AmountToWords(amount(u"1.5"), true, true), QStringLiteral("uno con 50/100 ctvos.-"));
}

TEST(AmountToWords, RaisesOutsideTheRange)
{
    const char* message = "No se pudo convertir el número a texto. El valor debe estar comprendido "
                          "entre 0 y 999999999999.99 .-";
    // The range applies to the amount as given, before rounding: -0.0001 would round to zero and
    // 999999999999.991 to the permitted 999999999999.99, yet both are refused.
    for (const char16_t* text : {u"-0.01", u"-0.0001", u"1000000000000", u"999999999999.991", u"999999999999.995"}) {
        EXPECT_THAT([&] { AmountToWords(amount(text), false, true); }, ThrowsMessage<Exception>(testing::StrEq(message)))
            << QString::fromUtf16(text).toStdString();
    }
    // The extremes of the type must give the same error, not an overflow while rounding.
    EXPECT_THAT([&] { AmountToWords(Currency::max(), false, true); }, ThrowsMessage<Exception>(testing::StrEq(message)));
    EXPECT_THAT([&] { AmountToWords(Currency::min(), false, true); }, ThrowsMessage<Exception>(testing::StrEq(message)));
}

TEST(DateParts, SplitAndMonthBounds)
{
    const TDateTime date = TDateTime::encodeDateTime(2024, 2, 17, 15, 30, 0);
    EXPECT_EQ(DayOfDate(date), 17);
    EXPECT_EQ(MonthOfDate(date), 2);
    EXPECT_EQ(YearOfDate(date), 2024);
    // The time of day is dropped.
    EXPECT_EQ(FirstDayOfMonth(date), TDateTime::encodeDate(2024, 2, 1));
    // 2024 is a leap year, so February ends on the 29th; the next case uses 2023 and ends on the
    // 28th.
    EXPECT_EQ(LastDayOfMonth(date), TDateTime::encodeDate(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(TDateTime::encodeDate(2023, 2, 3)), TDateTime::encodeDate(2023, 2, 28));
    // A date that is already the last of December has to stay in its own year.
    EXPECT_EQ(LastDayOfMonth(TDateTime::encodeDate(2023, 12, 31)), TDateTime::encodeDate(2023, 12, 31));
    EXPECT_EQ(LastDayOfMonth(TDateTime::encodeDate(2023, 4, 1)), TDateTime::encodeDate(2023, 4, 30));
}

TEST(Rounding, HalfAwayFromZero)
{
    struct Case
    {
        int decimals;
        const char16_t* value;
        const char16_t* expected;
    };
    // Ties move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. The value 1.005
    // needs decimal arithmetic: the nearest double lies slightly below it and would round to 1.00.
    // With four or more decimals there is nothing left to round, since Currency holds four.
    const Case cases[] = {
        {0, u"2.5", u"3"},        {0, u"-2.5", u"-3"},      {0, u"2.4999", u"2"},
        {0, u"-2.4999", u"-2"},   {2, u"1.005", u"1.01"},   {2, u"-1.005", u"-1.01"},
        {2, u"1.0049", u"1"},     {1, u"0.25", u"0.3"},     {3, u"0.0005", u"0.001"},
        {4, u"1.2345", u"1.2345"}, {6, u"-1.2345", u"-1.2345"},
    };
    for (const Case& c : cases) {
        const Currency value = Currency::parse(c.value);
        EXPECT_EQ(RoundDecimals(c.decimals, value), Currency::parse(c.expected))
            << c.decimals << " " << QString::fromUtf16(c.value).toStdString();
        // RoundCurrency has to agree with RoundDecimals at zero decimals.
        if (c.decimals == 0) {
            EXPECT_EQ(RoundCurrency(value), Currency::parse(c.expected));
        }
    }
    EXPECT_THROW(RoundDecimals(-1, Currency::parse(u"15")), EAssertionFailed);
}

// The size of the factor is the multiplier, 1 + percent / 100, and its sign tells the kind:
// positive for a surcharge, negative for a discount. Thus 10 gives 1.1 and -10 gives -0.9. Zero
// falls on the discount side and gives -1, while -100 gives 0, where the sign is lost.
TEST(Percents, FactorCarriesTheDiscountSign)
{
    EXPECT_EQ(PercentToFactor(Currency::parse(u"10")), Currency::parse(u"1.1"));
    EXPECT_EQ(PercentToFactor(Currency::parse(u"-10")), Currency::parse(u"-0.9"));
    EXPECT_EQ(PercentToFactor(Currency()), Currency::parse(u"-1"));
    EXPECT_EQ(PercentToFactor(Currency::parse(u"-100")), Currency());
}

TEST(Percents, CombineAppliesThemInTurn)
{
    struct Case
    {
        Variant percents;
        const char16_t* expected;
    };
    // The factors are multiplied and 1 is subtracted: -10 and -10 give 0.9 * 0.9 - 1 = -0.19, not
    // -0.20, and 20, 0, 5 give 1.2 * 1 * 1.05 - 1 = 0.26. A value that is not an array counts as
    // no percentages, so the bare number 15 gives 0, not 0.15.
    const Case cases[] = {
        {Variant::arrayOf({-10, -10}), u"-0.19"},
        {Variant::arrayOf({10}), u"0.1"},
        {Variant::arrayOf({10, -10}), u"-0.01"},
        {Variant::arrayOf({Currency::parse(u"-14.5")}), u"-0.145"},
        {Variant::arrayOf({20, 0, 5}), u"0.26"},
        {Variant(VariantArray()), u"0"},
        // A 100 % discount leaves nothing: the net effect is -1, also in a cascade.
        {Variant::arrayOf({-100}), u"-1"},
        {Variant::arrayOf({-10, -100, 20}), u"-1"},
        {Variant(), u"0"},
        {Variant::null(), u"0"},
        {Variant(15), u"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombinePercents(c.percents), Currency::parse(c.expected)) << c.percents.debugText().toStdString();
}

} // namespace ToolBoxTest

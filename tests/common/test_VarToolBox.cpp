/*
 * Covers the free functions that convert Variants, with or without a default, and those that grow,
 * read and fill them. The tests mark out which inputs raise and which fall back, because the two
 * families differ on Null and on malformed text.
 */
#include "common/Exceptions.h"
#include "common/VarToolBox.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace VarToolBoxTest {

TEST(VarToolBox, EmptyOrNullIsOnlyUnassignedAndNull)
{
    EXPECT_TRUE(VarIsEmptyOrNull(Variant()));
    EXPECT_TRUE(VarIsEmptyOrNull(Variant::null()));
    EXPECT_FALSE(VarIsEmptyOrNull(Variant(0)));
    // A null QString still makes a Variant of kind String, so it does not count as empty.
    EXPECT_FALSE(VarIsEmptyOrNull(Variant(QString())));
}

TEST(VarToolBox, IntegersComeFromTheText)
{
    EXPECT_EQ(VarToInt(Variant(QStringLiteral("42"))), 42);
    EXPECT_EQ(VarToInt(Variant(-7)), -7);
    // Null has no digits to read, so the strict form raises; VarToIntDef below turns the same
    // input into its default.
    EXPECT_THROW(VarToInt(Variant::null()), EConvertError);
    EXPECT_THROW(VarToInt(Variant()), EConvertError);
    EXPECT_THROW(VarToInt(Variant(QStringLiteral("12a"))), EConvertError);

    struct Case
    {
        Variant value;
        int expected;
    };
    // A fraction is not rounded: 2.5 gives the default. So does 2 to the power 40, which does not
    // fit in an int.
    const Case cases[] = {
        {Variant(QStringLiteral("15")), 15},  {Variant(QStringLiteral("12a")), -1},
        {Variant(QStringLiteral("")), -1},    {Variant::null(), -1},
        {Variant(), -1},                      {Variant(qint64(8)), 8},
        {Variant(2.5), -1},                   {Variant(qint64(1) << 40), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarToIntDef(c.value, -1), c.expected) << c.value.debugText().toStdString();
}

TEST(VarToolBox, CurrencyFromTextOrDefault)
{
    // The decimal separator in force is the comma.
    EXPECT_EQ(VarToCurr(Variant(QStringLiteral("12,5"))), Currency::parse(u"12.5"));
    EXPECT_THROW(VarToCurr(Variant(QStringLiteral("doce"))), EConvertError);
    EXPECT_THROW(VarToCurr(Variant::null()), EConvertError);

    const Currency fallback = Currency::parse(u"9.99");
    EXPECT_EQ(VarToCurrDef(Variant::null(), fallback), fallback);
    EXPECT_EQ(VarToCurrDef(Variant(), fallback), fallback);
    // The four decimals survive; nothing is rounded to cents.
    EXPECT_EQ(VarToCurrDef(Variant(Currency::parse(u"1.2345")), fallback), Currency::parse(u"1.2345"));
    EXPECT_EQ(VarToCurrDef(Variant(3), fallback), Currency::parse(u"3"));
}

TEST(VarToolBox, AppendNestsArraysAndReplacesNonArrays)
{
    Variant target;
    VarArrayAppend(target, 1);
    EXPECT_EQ(target, Variant::arrayOf({1}));

    // An appended array becomes one nested element, so the count is 2 and not 3.
    VarArrayAppend(target, Variant::arrayOf({2, 3}));
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target[1], Variant::arrayOf({2, 3}));

    // A target that is not an array is discarded: the text is lost and a new array starts with the
    // appended item, even a Null.
    Variant scalar(QStringLiteral("x"));
    VarArrayAppend(scalar, Variant::null());
    EXPECT_EQ(scalar.count(), 1);
    EXPECT_TRUE(scalar[0].isNull());

    // Arrays behave as values: a copy taken before appending keeps its length.
    Variant original = Variant::arrayOf({1});
    const Variant copy = original;
    VarArrayAppend(original, 2);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(original.count(), 2);
}

TEST(VarToolBox, ItemDefOutsideTheBoundsGivesTheDefault)
{
    const Variant items = Variant::arrayOf({10, 20, 30});
    EXPECT_EQ(VarArrayItemDef(items, 0, -1), Variant(10));
    EXPECT_EQ(VarArrayItemDef(items, 2, -1), Variant(30));
    EXPECT_EQ(VarArrayItemDef(items, 3, -1), Variant(-1));
    // Negative indexes do not count from the end.
    EXPECT_EQ(VarArrayItemDef(items, -1, -1), Variant(-1));
    // The default covers bad indexes only; a value that is not an array still raises.
    EXPECT_THROW(VarArrayItemDef(Variant(5), 0, -1), EVariantError);
}

TEST(VarToolBox, TextsAndBytes)
{
    EXPECT_TRUE(StrToVarOrNull(QString()).isNull());
    EXPECT_EQ(StrToVarOrNull(QStringLiteral("a")), Variant(QStringLiteral("a")));

    // Starts with a number so that the Null seen afterwards must come from the call.
    Variant bytes = 1;
    StrToVarBytes(QByteArray(), bytes);
    EXPECT_TRUE(bytes.isNull());
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    StrToVarBytes(QByteArray("\x00\xff", 2), bytes);
    EXPECT_EQ(bytes.type(), VarType::Bytes);
    EXPECT_EQ(bytes.toBytes(), QByteArray("\x00\xff", 2));

    QByteArray content("abcdef");
    QBuffer stream(&content);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    // Moved off the start to show that the whole stream is read, whatever its position.
    stream.seek(4);
    StreamToVarBytes(stream, bytes);
    EXPECT_EQ(bytes.toBytes(), content);
}

} // namespace VarToolBoxTest

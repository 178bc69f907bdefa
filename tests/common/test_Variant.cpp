/*
 * Pins down the behaviour of Variant, a value that can hold nothing, Null, numbers, dates, text,
 * bytes, arrays or shared objects. The tests follow a value from construction, which fixes its
 * kind, through copying, conversion and comparison. Two error types are kept apart: EVariantError
 * for a kind or range that cannot be converted, EConvertError for text that cannot be parsed.
 * Arrays copy as values, whereas objects are shared and compare by identity.
 */
#include "common/Exceptions.h"
#include "common/Variant.h"

#include <gtest/gtest.h>

#include <utility>

namespace VariantTest {

TEST(Variant, UnassignedAndNullAreDifferentValues)
{
    const Variant unassigned;
    const Variant null = Variant::null();
    EXPECT_NE(unassigned, null);
    EXPECT_EQ(null, Variant::null());
    EXPECT_TRUE(unassigned.isEmptyOrNull());
    EXPECT_TRUE(null.isEmptyOrNull());
    EXPECT_TRUE(unassigned.isUnassigned() && !unassigned.isNull());
    // Unassigned reads as zero or empty; Null raises except as text.
    EXPECT_EQ(unassigned.toInt(), 0);
    EXPECT_EQ(unassigned.toCurrency(), Currency());
    EXPECT_FALSE(unassigned.toBool());
    EXPECT_EQ(null.toString(), QString());
    EXPECT_THROW(null.toInt(), EVariantError);
    EXPECT_THROW(null.toDouble(), EVariantError);
    EXPECT_THROW(null.toCurrency(), EVariantError);
    EXPECT_THROW(null.toDateTime(), EVariantError);
    EXPECT_THROW(null.toBool(), EVariantError);
    // Caught by hand because the text is read through message(); FAIL covers the case in which
    // nothing is thrown.
    try {
        null.toInt();
        FAIL();
    } catch (const EVariantError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No se puede convertir una variante del tipo (Null) al tipo (Integer)"));
    }
}

TEST(Variant, ConstructorsPickTheKind)
{
    // An unsigned number becomes Integer when it fits and Int64 otherwise: 7 against 3000000000.
    // The literals matter too, because a character pointer converts implicitly to bool and would
    // yield a Boolean if no better constructor existed.
    const std::pair<Variant, VarType> cases[] = {
        {true, VarType::Boolean},
        {42, VarType::Integer},
        {3000000000u, VarType::Int64},
        {7u, VarType::Integer},
        {qint64(1), VarType::Int64},
        {1.5, VarType::Double},
        {Currency::fromInt(1), VarType::Currency},
        {TDateTime(1), VarType::DateTime},
        {"texto", VarType::String},
        {u"texto", VarType::String},
        {QByteArray("x"), VarType::Bytes},
        {Variant::arrayOf({1}), VarType::Array},
    };
    for (const auto& [value, type] : cases)
        EXPECT_EQ(value.type(), type) << value.debugText().toStdString();
    EXPECT_EQ(Variant(3000000000u).toInt64(), 3000000000LL);
}

TEST(Variant, ArraysNestAndCopyAsValues)
{
    Variant original = Variant::arrayOf({1, Variant::arrayOf({2, 3})});
    Variant copy = original;
    // Writing two levels down has to separate both the outer and the inner array from the
    // original.
    copy[1][0] = 9;
    copy.mutableArray().append(u"nuevo");
    EXPECT_EQ(original, Variant::arrayOf({1, Variant::arrayOf({2, 3})}));
    EXPECT_EQ(copy, Variant::arrayOf({1, Variant::arrayOf({9, 3}), u"nuevo"}));
    EXPECT_EQ(original.count(), 2);
    EXPECT_EQ(original[1].count(), 2);

    // Reading through a const copy shares the items.
    const Variant shared = original;
    EXPECT_EQ(&shared.array(), &original.array());

    // Taking an element out of the variant's own array keeps the element.
    Variant nested = Variant::arrayOf({Variant::arrayOf({u"a", u"b"})});
    // The source lives inside the array that this assignment replaces, so it must be secured
    // before the old contents are released. The copy from nested[1] below has the same overlap.
    nested = std::move(nested[0]);
    EXPECT_EQ(nested, Variant::arrayOf({u"a", u"b"}));
    nested = nested[1];
    EXPECT_EQ(nested, Variant(u"b"));
}

TEST(Variant, ArrayAccessOutOfRangeOrOnScalarsRaises)
{
    Variant items = Variant::arrayOf({1, 2});
    EXPECT_THROW(items[2], EVariantError);
    EXPECT_THROW(items[-1], EVariantError);
    Variant scalar = 5;
    EXPECT_THROW(scalar[0], EVariantError);
    EXPECT_THROW(scalar.array(), EVariantError);
    // A value that is not an array has no items, so count() gives 0 where indexing raises.
    EXPECT_EQ(scalar.count(), 0);
}

TEST(Variant, BytesStayBytes)
{
    // The explicit length keeps the leading zero byte.
    const QByteArray raw("\x00\xff\x41", 3);
    const Variant bytes = raw;
    EXPECT_EQ(bytes.toBytes(), raw);
    EXPECT_THROW(bytes.toString(), EVariantError);
    EXPECT_THROW(bytes.toInt(), EVariantError);
    EXPECT_NE(bytes, Variant(QString::fromLatin1(raw)));
    // Text turns into its UTF-8 bytes, two for this letter.
    EXPECT_EQ(Variant(u"ñ").toBytes(), QByteArray("\xc3\xb1"));
}

TEST(Variant, NumbersRoundTiesToEvenIntoIntegers)
{
    // Raw amounts count ten-thousandths. 25000 is 2.5, a tie that goes to the even 2; 35000 is 3.5
    // and goes to 4; 25001 lies just above the tie and gives 3. True converts to -1, and blanks
    // around a number in text are ignored.
    const std::pair<Variant, qint64> cases[] = {
        {Currency::fromRaw(25000), 2}, {Currency::fromRaw(35000), 4}, {Currency::fromRaw(-25000), -2},
        {Currency::fromRaw(25001), 3}, {2.5, 2}, {-3.5, -4}, {2.4999, 2}, {true, -1}, {false, 0},
        {u" 12 ", 12}, {TDateTime(2.5), 2},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(value.toInt64(), expected) << value.debugText().toStdString();
    EXPECT_THROW(Variant(1e30).toInt64(), EVariantError);
    // 2 to the power 40 fits the 64-bit conversion but not the 32-bit one, which raises instead of
    // cutting it off.
    EXPECT_THROW(Variant(qint64(1) << 40).toInt(), EVariantError);
    EXPECT_THROW(Variant(u"12a").toInt(), EConvertError);
}

TEST(Variant, ConversionsUseTheSessionSettings)
{
    EXPECT_EQ(Variant(u"1,5").toDouble(), 1.5);
    // 0.1 is 1000 ten-thousandths. The double 0.1 on the next line is not exact, yet has to arrive
    // at the same raw value.
    EXPECT_EQ(Variant(u"0,1").toCurrency().raw(), 1000);
    EXPECT_EQ(Variant(0.1).toCurrency().raw(), 1000);
    EXPECT_EQ(Variant(0.5).toString(), QStringLiteral("0,5"));
    EXPECT_EQ(Variant(Currency::fromRaw(455000)).toString(), QStringLiteral("45,5"));
    EXPECT_EQ(Variant(TDateTime::encodeDate(2026, 3, 5)).toString(), QStringLiteral("05/03/2026"));
    // Dates are read day first: this is 5 March, not 3 May.
    EXPECT_EQ(Variant(u"05/03/2026 10:30").toDateTime(), TDateTime::encodeDateTime(2026, 3, 5, 10, 30, 0));
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("True"));
    EXPECT_EQ(Variant(qint64(-5)).toString(), QStringLiteral("-5"));
    // With the comma as decimal separator, a point is not accepted in its place.
    EXPECT_THROW(Variant(u"1.5").toDouble(), EConvertError);
}

TEST(Variant, TextsReadAsBooleans)
{
    EXPECT_TRUE(Variant(u"true").toBool());
    EXPECT_FALSE(Variant(u" False ").toBool());
    EXPECT_FALSE(Variant(u"0").toBool());
    // Text holding a number is true when the number is not zero; words other than true and false
    // raise.
    EXPECT_TRUE(Variant(u"2,5").toBool());
    EXPECT_THROW(Variant(u"si").toBool(), EConvertError);
}

TEST(Variant, EqualityComparesNumbersByValueAcrossKinds)
{
    EXPECT_EQ(Variant(1), Variant(qint64(1)));
    EXPECT_EQ(Variant(1), Variant(Currency::fromInt(1)));
    EXPECT_EQ(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant(Currency::fromRaw(1000)), Variant(0.1)); // an amount of 0.1 is the double 0.1
    // One ten-thousandth is the smallest amount and must not be taken for zero.
    EXPECT_NE(Variant(Currency::fromRaw(1)), Variant(0));
    // Large integers compare exactly, not through a double.
    EXPECT_NE(Variant(qint64(9007199254740993)), Variant(qint64(9007199254740992)));
    // Neighbouring amounts at the top of the range must stay distinct as well.
    EXPECT_NE(Variant(Currency::max()), Variant(Currency::max() - Currency::fromRaw(1)));
    // Text, Booleans and dates do not equal numbers, even where a conversion would give the same
    // value: true converts to -1 and still differs from it.
    EXPECT_NE(Variant(1), Variant(u"1"));
    EXPECT_NE(Variant(true), Variant(-1));
    EXPECT_NE(Variant(1.0), Variant(TDateTime(1)));
    EXPECT_EQ(Variant(u"a"), Variant("a"));
    EXPECT_NE(Variant(u"a"), Variant(u"A"));
    // The two dates lie 1e-11 days apart, under a microsecond, and count as the same moment.
    EXPECT_EQ(Variant(TDateTime(1.0)), Variant(TDateTime(1.0 + 1e-11)));
    // Items are compared by the same rules, so Integer 1 matches Int64 1 inside an array.
    EXPECT_EQ(Variant::arrayOf({1, u"a"}), Variant::arrayOf({qint64(1), u"a"}));
    EXPECT_NE(Variant::arrayOf({1}), Variant::arrayOf({1, 1}));
}

// Smallest usable object for the tests: it ignores the property name and keeps a single value.
class Person : public VariantObject
{
public:
    QString className() const override { return QStringLiteral("TPerson"); }
    Variant property(const QString&) const override { return m_name; }
    void setProperty(const QString&, const Variant& value) override { m_name = value; }

private:
    Variant m_name;
};

TEST(Variant, ObjectsCompareByIdentity)
{
    auto person = std::make_shared<Person>();
    const Variant first(person);
    // Built from a pointer to the base class, yet it refers to the same object and so must be
    // equal.
    const Variant second(std::static_pointer_cast<VariantObject>(person));
    EXPECT_EQ(first, second);
    // A second Person with the same contents is still a different object.
    EXPECT_NE(first, Variant(std::make_shared<Person>()));
    EXPECT_EQ(first.toObject().get(), person.get());
    EXPECT_THROW(first.toString(), EVariantError);
    EXPECT_THROW(Variant(5).toObject(), EVariantError);
}

} // namespace VariantTest

/*
 * Checks single parameters and the list that holds them: how a parameter gets its type, how null
 * reads, how names are looked up and how a list is packed into a Variant and read back. The list
 * tests start from the same three parameters, two of which share a name in different case, so that
 * lookup by name and by place can be told apart. Several tests also make a bad request and then
 * verify that the list is as it was.
 */
#include "midas/Params.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

TEST(TParam, TypedSettersTypeAnUntypedParamOnly)
{
    TParam untyped(u"ID"_qs);
    untyped.SetAsInteger(7);
    EXPECT_EQ(untyped.DataType(), ftInteger);
    EXPECT_TRUE(untyped.Bound());
    untyped.SetAsString(u"8"_qs);
    EXPECT_EQ(untyped.DataType(), ftInteger); // typed once, stays
    EXPECT_EQ(untyped.AsInteger(), 8);

    // SetValue takes the type from the Variant: 1 shifted left by 40 does not fit in 32 bits and
    // gives ftLargeint, while null says nothing about a type and leaves ftUnknown.
    struct Case { std::function<void(TParam&)> set; TFieldType type; };
    const Case cases[] = {
        {[](TParam& p) { p.SetAsString(u"x"_qs); }, ftString},
        {[](TParam& p) { p.SetAsCurrency(Currency::fromRaw(15)); }, ftCurrency},
        {[](TParam& p) { p.SetAsDateTime(TDateTime::encodeDate(2024, 5, 1)); }, ftDateTime},
        {[](TParam& p) { p.SetAsFloat(0.5); }, ftFloat},
        {[](TParam& p) { p.SetAsBoolean(true); }, ftBoolean},
        {[](TParam& p) { p.SetValue(Variant(qint64(1) << 40)); }, ftLargeint},
        {[](TParam& p) { p.SetValue(Variant::null()); }, ftUnknown},
    };
    for (const Case& c : cases) {
        // A fresh parameter for each case, since the first type given sticks.
        TParam param(u"P"_qs);
        c.set(param);
        EXPECT_EQ(param.DataType(), c.type);
    }
}

TEST(TParam, NullReadsAsEmptyValuesAndClearKeepsTheType)
{
    // Declaring a type gives no value: the parameter is null and not yet bound.
    TParam param(u"IMPORTE"_qs, ftCurrency, TParamType::Input);
    EXPECT_TRUE(param.IsNull());
    EXPECT_FALSE(param.Bound());
    EXPECT_EQ(param.AsString(), QString());
    EXPECT_EQ(param.AsInteger(), 0);
    EXPECT_EQ(param.AsCurrency(), Currency());
    EXPECT_EQ(param.AsFloat(), 0.0);
    EXPECT_FALSE(param.AsBoolean());
    EXPECT_EQ(param.AsDateTime(), TDateTime());

    param.SetAsCurrency(Currency::fromRaw(123456));
    EXPECT_EQ(param.AsString(), u"12,3456"_qs);
    param.Clear();
    EXPECT_TRUE(param.IsNull());
    EXPECT_TRUE(param.Value().isNull());
    EXPECT_EQ(param.DataType(), ftCurrency);

    // Setting text that is no number on a currency parameter does not raise here; reading it as an
    // integer does.
    param.SetAsString(u"abc"_qs);
    EXPECT_THROW(param.AsInteger(), EConvertError);
}

class TParamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        params.CreateParam(ftInteger, u"PRC_ID"_qs, TParamType::Input).SetAsInteger(10);
        params.CreateParam(ftUnknown, u"FECHA"_qs, TParamType::Input);
        // Repeats the first name in lower case, so a lookup by name stops at index 0 and this one
        // is reached by its index.
        params.CreateParam(ftString, u"prc_id"_qs, TParamType::Output).SetAsString(u"dup"_qs);
    }
    TParams params;
};

TEST_F(TParamsTest, NamesMatchTheFirstIgnoringCase)
{
    EXPECT_EQ(params.Count(), 3);
    // Comparing addresses proves that the lookup returns the stored parameter itself and not an
    // equal copy.
    EXPECT_EQ(&params.ParamByName(u"Prc_Id"_qs), &params[0]);
    EXPECT_EQ(params.FindParam(u"fecha"_qs), &params.Items(1));
    EXPECT_EQ(params.FindParam(u"NADA"_qs), nullptr);
    try {
        params.ParamByName(u"NADA"_qs);
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), u"No se encontró el parámetro 'NADA'"_qs);
    }
    EXPECT_THROW(params.Items(3), EDatabaseError);
    EXPECT_THROW(params[-1], EDatabaseError);
}

TEST_F(TParamsTest, ReferencesStayValidAsParamsAreAdded)
{
    // Held while a hundred parameters are added. Storage that moved its elements as it grew would
    // leave this reference dangling, and the write below would miss the list.
    TParam& first = params[0];
    for (int i = 0; i < 100; ++i)
        params.CreateParam(ftInteger, QStringLiteral("P%1").arg(i), TParamType::Input);
    first.SetAsInteger(99);
    EXPECT_EQ(params.ParamByName(u"PRC_ID"_qs).AsInteger(), 99);
}

TEST_F(TParamsTest, ParamValuesGetAndSetOneOrSeveral)
{
    EXPECT_EQ(params.ParamValues(u"PRC_ID"_qs), Variant(10));
    // Values pair with names in the order written, and the space after the semicolon is ignored.
    // FECHA had no type, so it takes ftDateTime from its value.
    params.SetParamValues(u"FECHA; PRC_ID"_qs, Variant::arrayOf({Variant(TDateTime::encodeDate(2024, 1, 2)), 11}));
    EXPECT_EQ(params.ParamValues(u"PRC_ID;FECHA"_qs),
              Variant::arrayOf({11, Variant(TDateTime::encodeDate(2024, 1, 2))}));
    EXPECT_EQ(params[1].DataType(), ftDateTime);

    // A bad request changes nothing.
    EXPECT_THROW(params.SetParamValues(u"PRC_ID;NADA"_qs, Variant::arrayOf({1, 2})), EDatabaseError);
    // Several names need an array of values; a single one is refused. PRC_ID keeps its 11 although
    // it was found in both bad requests.
    EXPECT_THROW(params.SetParamValues(u"PRC_ID;FECHA"_qs, Variant(1)), EDatabaseError);
    EXPECT_EQ(params[0].AsInteger(), 11);
}

TEST_F(TParamsTest, TravelAsVariantAndBackWithRepeatedNames)
{
    const Variant packed = params.ToVariant();
    ASSERT_EQ(packed.count(), 3);
    // An entry is name, value, data type and parameter type, in that order. FECHA was never bound,
    // so its value travels unassigned rather than null, and the receiver also sees it as unbound.
    EXPECT_EQ(packed[0], Variant::arrayOf({u"PRC_ID", 10, int(ftInteger), int(TParamType::Input)}));
    EXPECT_TRUE(packed[1][1].isUnassigned());

    TParams received;
    received.FromVariant(packed);
    EXPECT_TRUE(received.IsEqual(params));
    EXPECT_FALSE(received[1].Bound());

    // The reply sets the second PRC_ID by its place, not the first by name.
    Variant reply = packed;
    reply[2][1] = Variant(u"nuevo");
    reply[0][1] = Variant(20);
    params.FromVariant(reply);
    EXPECT_EQ(params[0].AsInteger(), 20);
    EXPECT_EQ(params[2].AsString(), u"nuevo"_qs);

    // Out of place, a name goes to its first match; an unknown name is added.
    params.FromVariant(Variant::arrayOf({Variant::arrayOf({u"FECHA", Variant::null()}),
                                         Variant::arrayOf({u"EXTRA", 5, int(ftSmallint), int(TParamType::Output)})}));
    EXPECT_TRUE(params[1].IsNull());
    ASSERT_EQ(params.Count(), 4);
    EXPECT_EQ(params[3].DataType(), ftSmallint);
    EXPECT_EQ(params[3].ParamType(), TParamType::Output);

    TParams copy = params;
    copy[0].SetAsInteger(1);
    EXPECT_FALSE(copy.IsEqual(params));
    copy.Assign(params);
    EXPECT_TRUE(copy.IsEqual(params));
}

TEST_F(TParamsTest, MalformedPackedParamsRaiseAndChangeNothing)
{
    // In turn: no list at all, an entry that is no array, a name that is no text, an unusable data
    // type, an unusable parameter type, and a good entry followed by one that is too short. The
    // last shows that the good entry is not applied before the bad one is found.
    const Variant bad[] = {
        Variant(5),
        Variant::arrayOf({Variant(u"PRC_ID")}),
        Variant::arrayOf({Variant::arrayOf({5, 1})}),
        Variant::arrayOf({Variant::arrayOf({u"PRC_ID", 1, 99})}),
        Variant::arrayOf({Variant::arrayOf({u"PRC_ID", 1, int(ftInteger), 7})}),
        Variant::arrayOf({Variant::arrayOf({u"PRC_ID", 1}), Variant::arrayOf({u"X"})}),
    };
    const TParams before = params;
    for (const Variant& packed : bad) {
        EXPECT_THROW(params.FromVariant(packed), EDatabaseError) << packed.debugText().toStdString();
        EXPECT_TRUE(params.IsEqual(before));
    }
    // A null in place of the list is accepted and changes nothing.
    params.FromVariant(Variant::null());
    EXPECT_TRUE(params.IsEqual(before));
    params.Clear();
    EXPECT_EQ(params.Count(), 0);
}

/*
 * Checks the lookups keyed by field type: the name and the way back from it, the script type name,
 * the typed null value, and the string, integer, blob and binary families. Two tests walk the
 * types by index up to FieldTypeCount, so a type added within that range is covered at once. The
 * script names and null values come from a hand-written table, which has to be extended by hand.
 */
#include "common/FieldTypes.h"

#include <gtest/gtest.h>

namespace FieldTypesTest {

TEST(FieldTypes, EveryNameRoundTrips)
{
    // The cast needs the enum values to run without gaps from 0 to FieldTypeCount - 1.
    for (int index = 0; index < FieldTypeCount; ++index) {
        const TFieldType type = TFieldType(index);
        EXPECT_EQ(StrToFieldType(FieldTypeName(type)), type) << index;
    }
    EXPECT_EQ(FieldTypeName(ftLargeint), QStringLiteral("LargeInt"));
    EXPECT_EQ(FieldTypeName(ftDataSet), QStringLiteral("DataSet"));
}

TEST(FieldTypes, NamesAreCaseSensitive)
{
    // A name without a match gives ftUnknown instead of an error, and nothing is trimmed: "Integer
    // " fails on its trailing blank.
    for (const char* name : {"integer", "STRING", "Largeint", "", "Integer ", "Entero"})
        EXPECT_EQ(StrToFieldType(QString::fromUtf8(name)), ftUnknown) << name;
}

TEST(FieldTypes, ScriptTypeNamesAndNullValues)
{
    struct Case
    {
        TFieldType type;
        const char* typeName;
        Variant nullValue;
    };
    // The memo types are named "Unknown" yet have an empty string as null value, so neither lookup
    // can be derived from the other.
    const Case cases[] = {
        {ftString, "String", Variant(QString())},
        {ftWideString, "String", Variant(QString())},
        {ftSmallint, "Integer", Variant(-1)},
        {ftInteger, "Integer", Variant(-1)},
        {ftWord, "Word", Variant(-1)},
        {ftLargeint, "Longint", Variant(qint64(-1))},
        {ftBoolean, "Boolean", Variant(false)},
        {ftFloat, "Double", Variant(0.0)},
        {ftCurrency, "Currency", Variant(Currency())},
        {ftBCD, "Currency", Variant(Currency())},
        {ftDate, "Date", Variant(TDateTime())},
        {ftTime, "Time", Variant(TDateTime())},
        {ftDateTime, "DateTime", Variant(TDateTime())},
        {ftMemo, "Unknown", Variant(QString())},
        {ftFmtMemo, "Unknown", Variant(QString())},
        {ftFixedChar, "Unknown", Variant()},
        {ftAutoInc, "Unknown", Variant()},
        {ftBlob, "Unknown", Variant()},
        {ftDataSet, "Unknown", Variant()},
        {ftUnknown, "Unknown", Variant()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldTypeToTypeName(c.type), QString::fromUtf8(c.typeName)) << FieldTypeName(c.type).toStdString();
        const Variant value = FieldTypeNullValue(c.type);
        // The type is compared on its own so that a -1 of the wrong integer width is reported as
        // such.
        EXPECT_EQ(value.type(), c.nullValue.type()) << FieldTypeName(c.type).toStdString();
        EXPECT_EQ(value, c.nullValue) << FieldTypeName(c.type).toStdString();
    }
}

TEST(FieldTypes, Families)
{
    for (int index = 0; index < FieldTypeCount; ++index) {
        const TFieldType type = TFieldType(index);
        const bool isMemo = type == ftMemo || type == ftFmtMemo;
        EXPECT_EQ(IsStringFieldType(type), type == ftString || type == ftFixedChar || type == ftWideString || isMemo)
            << index;
        EXPECT_EQ(IsIntegerFieldType(type), type == ftSmallint || type == ftWord || type == ftInteger
                                                || type == ftAutoInc || type == ftLargeint)
            << index;
        // The two memo types count as string and blob but not as binary, while ftBytes and
        // ftVarBytes are binary without being blobs.
        const bool isBlob = type == ftBlob || isMemo || type == ftGraphic || type == ftParadoxOle
                            || type == ftDBaseOle || type == ftTypedBinary;
        EXPECT_EQ(IsBlobFieldType(type), isBlob) << index;
        EXPECT_EQ(IsBinaryFieldType(type), type == ftBytes || type == ftVarBytes || (isBlob && !isMemo)) << index;
    }
}

} // namespace FieldTypesTest

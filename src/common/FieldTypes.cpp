/*
 * Maps field types to their stored names, script type names and null values, and sorts them into
 * families. Names are looked up by the enum's number in one table, which serves both directions,
 * while the script mappings and families are switches whose default covers the types not listed.
 * The numeric and binary families are built from the integer and blob ones, so a change to those
 * carries over.
 */
#include "common/FieldTypes.h"

#include <array>

namespace FieldTypesUnit {

// Indexed by TFieldType, so the order must match the enum; a swapped entry would change the names
// in both directions.
const std::array<const char*, FieldTypeCount> FieldTypeNames = {
    "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency",
    "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob",
    "Memo", "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar",
    "WideString", "LargeInt", "ADT", "Array", "Reference", "DataSet",
};

bool isValidType(TFieldType type) { return int(type) < FieldTypeCount; }

} // namespace FieldTypesUnit

QString FieldTypeName(TFieldType type)
{
    using namespace FieldTypesUnit;
    // A value cast from a number beyond the enum falls back to "Unknown" instead of reading past
    // the table.
    return QString::fromLatin1(FieldTypeNames[isValidType(type) ? type : ftUnknown]);
}

TFieldType StrToFieldType(const QString& name)
{
    using namespace FieldTypesUnit;
    for (int type = 0; type < FieldTypeCount; ++type) {
        if (name == QLatin1String(FieldTypeNames[size_t(type)]))
            return TFieldType(type);
    }
    return ftUnknown;
}

// Several types share one script name, so the field type cannot be recovered from it: a Smallint
// and an Integer both give "Integer".
QString FieldTypeToTypeName(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftWideString: return QStringLiteral("String");
    case ftSmallint:
    case ftInteger: return QStringLiteral("Integer");
    case ftWord: return QStringLiteral("Word");
    case ftLargeint: return QStringLiteral("Longint");
    case ftBoolean: return QStringLiteral("Boolean");
    case ftFloat: return QStringLiteral("Double");
    case ftCurrency:
    case ftBCD: return QStringLiteral("Currency");
    case ftDate: return QStringLiteral("Date");
    case ftTime: return QStringLiteral("Time");
    case ftDateTime: return QStringLiteral("DateTime");
    default: return QStringLiteral("Unknown");
    }
}

// Integers become -1, not 0, while floats and amounts become zero. Types not listed, such as
// ftAutoInc and ftFixedChar, give a default Variant.
Variant FieldTypeNullValue(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo: return Variant(QString());
    case ftSmallint:
    case ftInteger:
    case ftWord: return Variant(-1);
    case ftLargeint: return Variant(qint64(-1));
    case ftBoolean: return Variant(false);
    case ftFloat: return Variant(0.0);
    case ftCurrency:
    case ftBCD: return Variant(Currency());
    case ftDate:
    case ftTime:
    case ftDateTime: return Variant(TDateTime());
    default: return Variant();
    }
}

bool IsStringFieldType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo: return true;
    default: return false;
    }
}

bool IsIntegerFieldType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: return true;
    default: return false;
    }
}

bool IsNumericFieldType(TFieldType type)
{
    return IsIntegerFieldType(type) || type == ftFloat || type == ftCurrency || type == ftBCD;
}

bool IsBlobFieldType(TFieldType type)
{
    switch (type) {
    case ftBlob:
    case ftMemo:
    case ftFmtMemo:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary: return true;
    default: return false;
    }
}

// The two memo types belong to the blob family but hold text, so they are taken out here.
bool IsBinaryFieldType(TFieldType type)
{
    return type == ftBytes || type == ftVarBytes
           || (IsBlobFieldType(type) && type != ftMemo && type != ftFmtMemo);
}

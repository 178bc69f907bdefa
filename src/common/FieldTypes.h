#pragma once

#include "common/Variant.h"

#include <QString>

// The platform's field types, in the order of their stored names (0..29).
enum TFieldType : quint8 {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
};

inline constexpr int FieldTypeCount = ftDataSet + 1;

// "String", "Smallint", ... exactly as stored; ftUnknown for any other text
// (the comparison is case-sensitive).
QString FieldTypeName(TFieldType type);
TFieldType StrToFieldType(const QString& name);

// The script engine's type name of a field type ("Integer", "Currency",
// "Unknown" for the types a script cannot hold).
QString FieldTypeToTypeName(TFieldType type);
// What a null field of that type becomes as a script variable.
Variant FieldTypeNullValue(TFieldType type);

// Families of types, as the dataset engine stores and edits them.
bool IsStringFieldType(TFieldType type);   // string, fixed char, wide string, memo, formatted memo
bool IsIntegerFieldType(TFieldType type);  // small integer, word, integer, auto-increment, large integer
bool IsNumericFieldType(TFieldType type);  // the integers, float, currency and BCD
bool IsBlobFieldType(TFieldType type);     // the blob family: blob, memo, formatted memo, graphic, OLE, typed binary
bool IsBinaryFieldType(TFieldType type);   // bytes, var bytes and the blob family less memo and formatted memo

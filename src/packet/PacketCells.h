#pragma once

#include "common/FieldTypes.h"
#include "packet/WireFormat.h"

#include <algorithm>

// How a field's cells travel in a packet's rows: a null bit for every field
// (always set for a nested dataset field, whose rows travel in their level),
// then the value of each cell that is not null.
enum class CellKind : quint8 { None, Boolean, Integer, Float, Currency, Date, Time, DateTime, Bytes };

inline CellKind CellKindOf(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: return CellKind::Integer;
    case ftBoolean: return CellKind::Boolean;
    case ftFloat: return CellKind::Float;
    case ftCurrency:
    case ftBCD: return CellKind::Currency;
    case ftDate: return CellKind::Date;
    case ftTime: return CellKind::Time;
    case ftDateTime: return CellKind::DateTime;
    case ftDataSet: return CellKind::None;
    default: return CellKind::Bytes;
    }
}

inline int NullBitmapBytes(int fieldCount) { return std::max(1, (fieldCount + 7) / 8); }

// A cell that is not text or binary, from the 8 bytes a RecordStore slot
// holds for it (integer, raw currency, milliseconds or the double's bits).
template <class Bytes>
void WriteSlotCell(WireWriterOf<Bytes>& out, CellKind kind, quint64 raw)
{
    switch (kind) {
    case CellKind::None:
    case CellKind::Bytes: break;
    case CellKind::Boolean: out.byte(raw != 0 ? 1 : 0); break;
    case CellKind::Float: out.raw64(raw); break;
    case CellKind::Integer:
    case CellKind::Currency:
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime: out.signedVarint(qint64(raw)); break;
    }
}

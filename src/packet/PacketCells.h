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

constexpr int MaxSlotCellBytes = MaxVarintBytes;

// A cell that is not text or binary, from the 8 bytes a RecordStore slot
// holds for it (integer, raw currency, milliseconds or the double's bits),
// at out, which has room for MaxSlotCellBytes; returns where it ends.
inline char* WriteSlotCellAt(char* out, CellKind kind, quint64 raw)
{
    switch (kind) {
    case CellKind::None:
    case CellKind::Bytes: return out;
    case CellKind::Boolean: *out = raw != 0 ? 1 : 0; return out + 1;
    case CellKind::Float: return WriteRaw64At(out, raw);
    case CellKind::Integer:
    case CellKind::Currency:
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime: return WriteVarintAt(out, ZigzagOf(qint64(raw)));
    }
    return out;
}

template <class Bytes>
void WriteSlotCell(WireWriterOf<Bytes>& out, CellKind kind, quint64 raw)
{
    char buffer[MaxSlotCellBytes];
    out.raw(std::string_view(buffer, size_t(WriteSlotCellAt(buffer, kind, raw) - buffer)));
}

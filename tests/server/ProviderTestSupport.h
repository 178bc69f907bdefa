/*
 * Builds the positional arrays of a dataset request and reads a column back out of the packet that
 * answers it. Paging, Condition and OrderItem make the parts that RequestEnvelope puts into its
 * slots.
 */
#pragma once

#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "common/Variant.h"

#include <QStringList>

// The request envelope a client dataset sends.
inline Variant RequestEnvelope(const Variant& paging, const Variant& conditions = Variant(),
                               const Variant& orders = Variant(), const Variant& callerData = Variant())
{
    // Position gives each slot its meaning, so an omitted part still takes its place as a null
    // Variant.
    return Variant::arrayOf({Variant::arrayOf({u"SID"_qs, u"sesion-1"_qs}), paging, conditions, orders, callerData});
}

// Paging(20, 10) gives the array OffsetRow, 20, 10.
inline Variant Paging(int offset, int size) { return Variant::arrayOf({u"OffsetRow"_qs, offset, size}); }

inline Variant Condition(const QString& field, const Variant& value, int op)
{
    return Variant::arrayOf({field, value, op});
}

inline Variant OrderItem(const QString& field, bool descending = false)
{
    // The direction travels as the number 1 or 0, not as a boolean.
    return Variant::arrayOf({field, descending ? 1 : 0});
}

// The texts of one field over a level's rows, in packet order.
inline QStringList ColumnTexts(const DataPacket& packet, const QString& field, int level = 0)
{
    const RecordStore& store = packet.levels[level].store;
    const int index = store.indexOf(field);
    QStringList texts;
    for (int row = 0; row < store.rowCount(); ++row)
        texts.append(store.value(RecordStore::RowId(row), index).toString());
    return texts;
}

/*
 * Reads packet rows by column name, turning a missing column or a null into an empty value, a zero
 * key or a zero amount, so that callers need one test for both.
 */
#include "server/treasury/PacketRowValues.h"
#include "server/StoredAmounts.h"

Variant PacketRowValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

qint64 PacketRowKey(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const Variant value = PacketRowValue(store, row, name);
    return value.isEmptyOrNull() ? 0 : value.toInt64();
}

Currency PacketRowAmount(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    return AmountOrZero(PacketRowValue(store, row, name));
}

// A packet with no levels gives an empty list.
QList<RecordStore::RowId> PacketLiveRows(const DataPacket& packet)
{
    QList<RecordStore::RowId> rows;
    if (packet.levels.isEmpty())
        return rows;
    const PacketLevel& level = packet.levels.front();
    // Without row states, every row counts as live.
    for (int r = 0; r < level.store.rowCount(); ++r)
        if (level.rowStates.empty() || (level.rowStates[size_t(r)] & rsDeleted) == 0)
            rows.append(RecordStore::RowId(r));
    return rows;
}

/*
 * Tells which rows of a delta will be written and what they will hold, without changing the
 * packet. A level found by NestedDeltaLevel can go straight to WrittenDeltaRows, where -1 yields
 * no rows.
 */
#include "server/vouchers/VoucherDeltaRows.h"

int NestedDeltaLevel(const DataPacket& delta, int parent, QStringView field)
{
    for (int i = 1; i < delta.levels.size(); ++i) {
        const PacketLevel& level = delta.levels[i];
        if (level.parentLevel == parent
            && delta.levels[parent].store.field(level.parentField).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::vector<WrittenRow> WrittenDeltaRows(const DataPacket& delta, int level)
{
    std::vector<WrittenRow> rows;
    if (level < 0 || level >= delta.levels.size())
        return rows;
    const std::vector<quint8>& states = delta.levels[level].rowStates;
    for (size_t r = 0; r < states.size(); ++r) {
        const quint8 state = quint8(states[r] & ~rsDetailUpdates);
        const auto row = RecordStore::RowId(r);
        // A modification is an original directly followed by its modified half: original,
        // modified, inserted gives rows 1 and 2, numbered 1 and 2.
        if (state == rsInserted)
            rows.push_back({row, row, true, int(rows.size()) + 1});
        else if (state == rsOriginal && r + 1 < states.size())
            rows.push_back({row + 1, row, false, int(rows.size()) + 1});
    }
    return rows;
}

Variant WrittenDeltaValue(const DataPacket& delta, int level, const WrittenRow& row, QStringView field)
{
    const RecordStore& store = delta.levels[level].store;
    const int index = store.indexOf(field);
    if (index < 0)
        return Variant();
    const Variant sent = store.value(row.row, index);
    // Unassigned means the column was left alone; a Null that was sent is a new value and stays.
    if (row.inserted || !sent.isUnassigned())
        return sent;
    return store.value(row.original, index);
}

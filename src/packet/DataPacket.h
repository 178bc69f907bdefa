#pragma once

#include "packet/RecordStore.h"

#include <QList>

// Row states of a delta, with the values the platform's XML packets use.
enum RowState : quint8 {
    rsUnmodified = 0,
    rsOriginal = 1,       // the values before a modification; the modified row follows it
    rsDeleted = 2,
    rsInserted = 4,
    rsModified = 8,
    rsDetailUpdates = 64, // unchanged row kept only because its details changed
};

// One nesting level of a packet. Level 0 is the root; a nested level's rows
// carry their parent's row id in the parent level's store.
struct PacketLevel
{
    RecordStore store;
    int parentLevel = -1;
    int parentField = -1;         // the ftDataSet field of the parent level
    std::vector<quint8> rowStates{}; // one per row in a delta, empty otherwise
};

// A decoded data packet: the rows a provider sends, or a delta going back.
struct DataPacket
{
    QList<PacketLevel> levels;
    bool isDelta = false;

    const FieldDescs& fields() const { return levels.front().store.fields(); }
};

#pragma once

#include "common/Variant.h"
#include "packet/DataPacket.h"

#include <QStringView>

#include <vector>

// The rows of a voucher's delta that will be written, read before any of
// them is: checks and locks that must see the whole voucher at once.

// The nested level reached from parent through its field; -1 when the
// delta carries none.
int NestedDeltaLevel(const DataPacket& delta, int parent, QStringView field);

// An inserted row, or the modified half of a modification with the
// original it changes.
struct WrittenRow
{
    RecordStore::RowId row = 0;
    RecordStore::RowId original = 0;
    bool inserted = true;
    int number = 0; // 1 for the level's first written row, as a clerk counts lines
};
std::vector<WrittenRow> WrittenDeltaRows(const DataPacket& delta, int level);

// The value the row will have: the one sent, else (for a modification) the
// one the original carries; Unassigned when the level has no such field.
Variant WrittenDeltaValue(const DataPacket& delta, int level, const WrittenRow& row, QStringView field);

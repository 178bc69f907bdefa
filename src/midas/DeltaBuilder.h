#pragma once

#include "midas/DataStore.h"

#include <vector>

// The pending changes of a data store as a delta packet, built in one pass
// over the change log. Each level of the delta has the columns of the store's
// level. A modified row travels as its values when the log last merged
// (rsOriginal) followed by its whole current values (rsModified); the server
// compares the two to find the changed columns. An inserted row is rsInserted,
// a deleted one rsDeleted with its original values; a row inserted and then
// deleted does not travel. A changed detail row travels under its master's
// last delta row; an unchanged master kept only for its details is
// rsDetailUpdates. A nested level without changed rows is left out, with
// its field in its parent's level.
struct BuiltDelta
{
    DataPacket packet;
    // For each level of the delta, the store's level behind it.
    std::vector<int> storeLevels;
    // For each level of the delta, the store row behind every delta row.
    std::vector<std::vector<DataStore::RowId>> sourceRows;
    // The log's length when the delta was built: later changes stay pending
    // when the delta is reconciled.
    int logLength = 0;
};

BuiltDelta BuildDelta(const DataStore& data);

#pragma once

#include "packet/RecordStore.h"

#include <vector>

// Copies a row's cells into a row of another store with the same columns, or,
// given columnMap (the target column of every source column, -1 to skip), of
// another layout. Both stores must be different objects: a view into the
// source arena stays valid only while the source is not written.
void CopyRow(const RecordStore& from, RecordStore::RowId fromRow, RecordStore& to, RecordStore::RowId toRow,
             const std::vector<int>* columnMap = nullptr);
// Copies one cell as it is stored: both columns must be of the same type.
void CopyCell(const RecordStore& from, RecordStore::RowId fromRow, int fromColumn, RecordStore& to,
              RecordStore::RowId toRow, int toColumn);

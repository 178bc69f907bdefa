/*
 * Copies a row between two record stores cell by cell: CopyRow picks the target column for each
 * source column, and CopyCell moves the value as a null, as bytes or as a raw slot.
 */
#include "midas/RowCopy.h"

#include "common/QntrAssert.h"

namespace RowCopyUnit {

bool usesArena(TFieldType type)
{
    return IsStringFieldType(type) || type == ftBytes || type == ftVarBytes || IsBlobFieldType(type);
}

} // namespace RowCopyUnit

void CopyRow(const RecordStore& from, RecordStore::RowId fromRow, RecordStore& to, RecordStore::RowId toRow,
             const std::vector<int>* columnMap)
{
    QNTR_ASSERT(&from != &to, QStringLiteral("CopyRow necesita dos almacenes distintos"));
    for (int f = 0; f < from.fieldCount(); ++f) {
        // With columnMap {2, -1, 0}, column 0 lands in 2, column 1 is skipped and column 2 lands
        // in 0. The map needs an entry for every source field.
        const int target = columnMap ? (*columnMap)[size_t(f)] : f;
        if (target >= 0)
            CopyCell(from, fromRow, f, to, toRow, target);
    }
}

void CopyCell(const RecordStore& from, RecordStore::RowId fromRow, int fromColumn, RecordStore& to,
              RecordStore::RowId toRow, int toColumn)
{
    if (from.isNull(fromRow, fromColumn))
        to.setNull(toRow, toColumn);
    else if (RowCopyUnit::usesArena(from.field(fromColumn).type))
        to.setBytes(toRow, toColumn, from.bytesView(fromRow, fromColumn));
    else
        to.setSlot(toRow, toColumn, from.slot(fromRow, fromColumn));
}

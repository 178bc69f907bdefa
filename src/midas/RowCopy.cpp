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
        const int target = columnMap ? (*columnMap)[size_t(f)] : f;
        if (target < 0)
            continue;
        if (from.isNull(fromRow, f)) {
            to.setNull(toRow, target);
        } else if (RowCopyUnit::usesArena(from.field(f).type)) {
            to.setBytes(toRow, target, from.bytesView(fromRow, f));
        } else {
            to.setSlot(toRow, target, from.slot(fromRow, f));
        }
    }
}

/*
 * Collects the positive keys of the top-level rows that an apply left in the database, taking a
 * key the apply changed over the one sent.
 */
#include "server/credit/SavedMasterKeys.h"

#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/ProviderDecl.h"

QSet<int> SavedMasterKeys(const ApplyCompanions& companions, QStringView keyField)
{
    QSet<int> keys;
    const PacketLevel& level = companions.delta.levels.front();
    const int field = level.store.indexOf(keyField);
    for (int r = 0; r < level.store.rowCount(); ++r) {
        // The nested-change flag is masked off first, or a deleted row carrying it would not equal
        // rsDeleted.
        const quint8 state = quint8(level.rowStates[size_t(r)] & ~rsDetailUpdates);
        if (state == rsDeleted)
            continue;
        // A missing or null key counts as 0 and is dropped unless the changed values supply one.
        int key = field >= 0 && !level.store.isNull(RecordStore::RowId(r), field)
                      ? level.store.value(RecordStore::RowId(r), field).toInt()
                      : 0;
        for (const AppliedRowValues& applied : companions.outcome.changedValues)
            if (applied.level == 0 && applied.ordinal == r)
                for (const auto& [name, value] : applied.values)
                    if (name == keyField)
                        key = value.toInt();
        if (key > 0)
            keys.insert(key);
    }
    return keys;
}

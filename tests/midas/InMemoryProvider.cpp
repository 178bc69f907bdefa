/*
 * Plays the provider side of the dataset protocol from tables held in memory, so that dataset
 * tests need no server. Fetches copy a window of root rows and their details into a new packet and
 * remember where the next fetch starts. Updates are applied to a copy of the table, which replaces
 * the original unless errors call for a rollback. Requests also record their counts, parameters or
 * owner data where the tests may want to inspect them.
 */
#include "InMemoryProvider.h"

#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "midas/RowCopy.h"

#include <unordered_map>

namespace InMemoryProviderUnit {



// Entry f is the position in the second store of the column with the same name as column f in the
// first, or -1 if it has none. Delta and table may therefore order their columns differently.
std::vector<int> columnMap(const RecordStore& from, const RecordStore& to)
{
    std::vector<int> map(size_t(from.fieldCount()), -1);
    for (int f = 0; f < from.fieldCount(); ++f)
        map[size_t(f)] = to.indexOf(from.field(f).name);
    return map;
}

using RowId = RecordStore::RowId;

// Looks only among the live rows under the given parent, so a detail key needs to be unique within
// its master. The first row whose key columns all equal the delta's wins; NoRow means none did.
RowId findByKey(const DataStore& table, int level, RowId parent, const RecordStore& delta, RowId deltaRow)
{
    const RecordStore& store = table.store(level);
    for (RecordStore::RowId row : table.rowsOf(level, parent)) {
        if (!table.isLive(level, row))
            continue;
        bool same = true;
        for (int f = 0; f < store.fieldCount() && same; ++f) {
            if (store.field(f).has(ffKey))
                same = store.value(row, f) == delta.value(deltaRow, delta.indexOf(store.field(f).name));
        }
        if (same)
            return row;
    }
    return RecordStore::NoRow;
}

// Finds the first integer key column, the one for which a new number can be assigned, or gives -1.
int keyColumn(const RecordStore& store)
{
    for (int f = 0; f < store.fieldCount(); ++f) {
        if (store.field(f).has(ffKey) && IsIntegerFieldType(store.field(f).type))
            return f;
    }
    return -1;
}

} // namespace InMemoryProviderUnit

// Goes through the levels from the root down and, within each, through the rows in order, since a
// modified row relies on the original row before it. A row that fails adds an error and the rest
// continue, so one call can report several; undoing the work is left to the caller.
ApplyResult ApplyDelta(DataStore& table, const DataPacket& delta, const InMemoryProvider::RejectRule& rejectRow)
{
    ApplyResult result;
    // For each level, maps a delta row to its table row. Details find their parent here, in the
    // level just before theirs, so the delta's levels must form a chain.
    std::vector<std::unordered_map<RecordStore::RowId, RecordStore::RowId>> tableRowOf(size_t(delta.levels.size()));
    for (int level = 0; level < delta.levels.size(); ++level) {
        const PacketLevel& deltaLevel = delta.levels[level];
        const RecordStore& rows = deltaLevel.store;
        RecordStore& store = table.store(level);
        const std::vector<int> map = InMemoryProviderUnit::columnMap(rows, store);
        RecordStore::RowId original = RecordStore::NoRow;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const auto row = RecordStore::RowId(r);
            const RowState state = RowState(deltaLevel.rowStates[size_t(r)]);
            RecordStore::RowId parent = RecordStore::NoRow;
            if (level > 0) {
                const auto found = tableRowOf[size_t(level - 1)].find(rows.parent(row));
                if (found == tableRowOf[size_t(level - 1)].end()) {
                    if (state == rsDeleted)
                        continue; // went with its deleted master
                    // The master was refused or not found, so there is no table row to hang this
                    // one from.
                    result.errors.append({level, r, QStringLiteral("Falta el registro superior"), 2, QString()});
                    continue;
                }
                parent = found->second;
            }
            // The rule is asked about inserted, modified and deleted rows only, as the other two
            // states carry no change of their own. An empty text accepts the row.
            const QString refusal = rejectRow && state != rsOriginal && state != rsDetailUpdates
                                        ? rejectRow(level, rows, row)
                                        : QString();
            if (!refusal.isEmpty()) {
                result.errors.append({level, r, refusal, 1, QStringLiteral("TABLA")});
                continue;
            }
            switch (state) {
            case rsOriginal:
            case rsDetailUpdates:
            case rsDeleted: {
                const RecordStore::RowId match = InMemoryProviderUnit::findByKey(table, level, parent, rows, row);
                if (match == RecordStore::NoRow) {
                    // A detail of a deleted master went with it.
                    if (state != rsDeleted)
                        result.errors.append({level, r, QStringLiteral("El registro ya no existe"), 3, QString()});
                    continue;
                }
                if (state == rsDeleted)
                    table.deleteRow(level, match);
                // Kept for the modified row that may follow, and mapped so that details can find
                // their master, even one just deleted.
                original = match;
                tableRowOf[size_t(level)][row] = match;
                break;
            }
            case rsModified: {
                // Without a matching original there is nothing to change; the failed match has
                // already been reported.
                if (original == RecordStore::NoRow)
                    continue;
                // The scratch row starts as a copy of the current values and the delta's are laid
                // over it, so table columns that the delta lacks keep their contents.
                const RecordStore::RowId values = table.newScratchRow(level);
                store.copyValues(original, values);
                CopyRow(rows, row, store, values, &map);
                table.modifyRow(level, original, values);
                tableRowOf[size_t(level)][row] = original;
                // Cleared so that one original serves a single modified row.
                original = RecordStore::NoRow;
                break;
            }
            case rsInserted: {
                const RecordStore::RowId fresh = table.newScratchRow(level);
                CopyRow(rows, row, store, fresh, &map);
                const int key = InMemoryProviderUnit::keyColumn(store);
                // A negative key counts as provisional and is replaced by the highest live key
                // plus 1000: with keys 1, 2 and 3 the new row gets 1003, and in an empty table
                // 1000. Keys that are null, zero or positive stay as sent. The new value goes into
                // changedValues with the delta row's position, so the client can correct its own
                // copy.
                if (key >= 0 && !store.isNull(fresh, key) && store.intValue(fresh, key) < 0) {
                    qint64 highest = 0;
                    for (int other = 0; other < store.rowCount(); ++other) {
                        const auto candidate = InMemoryProviderUnit::RowId(other);
                        if (table.isLive(level, candidate) && !store.isNull(candidate, key))
                            highest = std::max(highest, store.intValue(candidate, key));
                    }
                    store.setInt(fresh, key, highest + 1000);
                    result.changedValues.append({level, r, {{store.field(key).name, Variant(int(highest + 1000))}}});
                }
                table.insertRow(level, fresh, parent, RecordStore::NoRow);
                tableRowOf[size_t(level)][row] = fresh;
                break;
            }
            default:
                break;
            }
        }
    }
    table.mergeAll();
    return result;
}

// Adding a name again replaces its rows but not its fetch position, which a request with grReset
// sets back.
void InMemoryProvider::addTable(const QString& providerName, DataPacket rows)
{
    m_tables[providerName].data = std::make_shared<DataStore>(std::move(rows));
}

// Raises EDatabaseError for an unknown name, so callers can use the reference without checking.
InMemoryProvider::Table& InMemoryProvider::table(const QString& providerName)
{
    const auto found = m_tables.find(providerName);
    if (found == m_tables.end())
        throw EDatabaseError(QStringLiteral("No existe el proveedor '%1'").arg(providerName));
    return found.value();
}

// The provider must have been added before.
DataPacket InMemoryProvider::rows(const QString& providerName) const
{
    return m_tables.value(providerName).data->snapshot();
}

// Each call continues where the previous one for that provider stopped. With five root rows, an
// offset of 2 and a count of 2, it sends the rows at positions 2 and 3, sets recsOut to 2 and
// leaves the offset at 4.
Variant InMemoryProvider::AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                                        const QString&, Variant& params, Variant& ownerData)
{
    Table& source = table(providerName);
    lastOwnerData = ownerData;
    lastParams = params;
    requestedCounts.append(count);
    if (options & grReset)
        source.nextOffset = 0;
    DataPacket all = source.data->snapshot();
    const int total = all.levels[0].store.rowCount();
    // Limiting the offset to the total covers a table that has shrunk since the last fetch.
    const int from = std::min(source.nextOffset, total);
    // A negative count asks for the remaining rows; a count of 0 sends the columns without rows.
    const int to = count < 0 ? total : std::min(total, from + count);
    // One packet holds the root rows [from, to) and their details.
    DataPacket packet;
    for (const PacketLevel& level : all.levels)
        packet.levels.append(PacketLevel{RecordStore(level.store.fields()), level.parentLevel, level.parentField, {}});
    // Maps each copied row to its place in the packet. A detail whose parent is not here is left
    // out, which requires parent levels to come before their children.
    std::vector<std::unordered_map<RecordStore::RowId, RecordStore::RowId>> kept(size_t(all.levels.size()));
    for (int level = 0; level < all.levels.size(); ++level) {
        const RecordStore& rows = all.levels[level].store;
        for (int r = 0; r < rows.rowCount(); ++r) {
            RecordStore::RowId parent = RecordStore::NoRow;
            if (level == 0) {
                if (r < from || r >= to)
                    continue;
            } else {
                const auto found = kept[size_t(all.levels[level].parentLevel)].find(rows.parent(RecordStore::RowId(r)));
                if (found == kept[size_t(all.levels[level].parentLevel)].end())
                    continue;
                parent = found->second;
            }
            const RecordStore::RowId copy = packet.levels[level].store.appendRow(parent);
            CopyRow(rows, RecordStore::RowId(r), packet.levels[level].store, copy);
            kept[size_t(level)][RecordStore::RowId(r)] = copy;
        }
    }
    // Counts root rows only; details are not included.
    recsOut = to - from;
    source.nextOffset = to;
    return Variant(encodePacket(packet));
}

Variant InMemoryProvider::AS_ApplyUpdates(const QString& providerName, const Variant& delta, int, int& errorCount,
                                          Variant& ownerData)
{
    ++applyCalls;
    lastOwnerData = ownerData;
    Table& target = table(providerName);
    // The work is done on a copy, so an exception or a rollback leaves the table as it was.
    DataStore work = *target.data;
    ApplyResult result = ApplyDelta(work, decodePacket(delta.toBytes()), rejectRow);
    errorCount = int(result.errors.size());
    // With rollBackOnError off, the accepted rows are stored even when others failed. On a
    // rollback the new keys are dropped from the reply, since the rows they belong to were not
    // kept.
    if (errorCount > 0 && rollBackOnError) {
        result.rolledBack = true;
        result.changedValues.clear();
    } else {
        *target.data = std::move(work);
    }
    return result.toVariant();
}

Variant InMemoryProvider::AS_GetParams(const QString&, Variant& ownerData)
{
    lastOwnerData = ownerData;
    return paramsToReturn;
}

Variant InMemoryProvider::AS_DataRequest(const QString&, const Variant& data) { return data; }

// Takes the key from the first row of the packet it receives and answers with the table's current
// values, or null if no live row has that key. It searches the root level and sends no details.
Variant InMemoryProvider::AS_RowRequest(const QString& providerName, const Variant& row, int, Variant& ownerData)
{
    lastOwnerData = ownerData;
    const DataStore& data = *table(providerName).data;
    const DataPacket asked = decodePacket(row.toBytes());
    const RecordStore::RowId found =
        InMemoryProviderUnit::findByKey(data, 0, RecordStore::NoRow, asked.levels[0].store, 0);
    if (found == RecordStore::NoRow)
        return Variant::null();
    DataPacket reply;
    reply.levels.append(PacketLevel{RecordStore(data.store(0).fields()), -1, -1, {}});
    CopyRow(data.store(0), found, reply.levels[0].store, reply.levels[0].store.appendRow());
    return Variant(encodePacket(reply));
}

// Returns the number it was called with and leaves the arguments alone, so a test can tell which
// call arrived.
Variant InMemoryProvider::Call(int dispId, VariantArray&) { return Variant(dispId); }

#include "midas/DeltaBuilder.h"

#include "midas/RowCopy.h"

#include <algorithm>
#include <unordered_map>

namespace DeltaBuilderUnit {

using RowId = DataStore::RowId;

struct ChangedRow
{
    RowId row;
    RowState state; // rsInserted, rsModified (sent as original + modified), rsDeleted, rsDetailUpdates
};

// Vectors indexed by row id rather than hash maps: a delta of many rows stays
// cache-friendly, and a few megabytes of store rows cost a memset.
struct LevelChanges
{
    std::vector<ChangedRow> rows;
    std::vector<bool> listed;

    explicit LevelChanges(int storeRows) : listed(size_t(storeRows), false) {}
    void add(RowId row, RowState state)
    {
        if (!listed[row]) {
            listed[row] = true;
            rows.push_back({row, state});
        }
    }
};

RowState deltaStateOf(const DataStore& data, const ChangeEntry& first)
{
    const bool live = data.isLive(first.level, first.row);
    switch (first.kind) {
    case ChangeKind::Insert:
        return live ? rsInserted : rsUnmodified; // inserted then deleted: nothing to send
    case ChangeKind::Modify:
        return live ? rsModified : rsDeleted;
    case ChangeKind::Delete:
        break;
    }
    return rsDeleted;
}

// Room for the level's delta rows made once: a delta of a large save would
// otherwise move its rows to bigger room several times over, touching fresh
// memory each time. The text is guessed from the share of rows that travel.
void reserveFor(RecordStore& out, const RecordStore& source, const std::vector<ChangedRow>& rows)
{
    qsizetype deltaRows = 0;
    for (const ChangedRow& changed : rows)
        deltaRows += changed.state == rsModified ? 2 : 1;
    if (deltaRows == 0)
        return;
    const qsizetype sourceRows = std::max(1, source.rowCount());
    const qsizetype text = qsizetype(double(source.arenaSize()) * double(deltaRows) / double(sourceRows));
    out.reserve(int(deltaRows), text);
}

// The columns of a level that travel back, and where each one lands in the
// delta: all but those the provider marked as shown only. A provider that
// marks them reads none of the client's own calculated columns either (a
// column of its own would carry its flags, not the client's).
struct ReturnedColumns
{
    FieldDescs fields;
    std::vector<int> target; // per store column, its delta column or -1
    bool all = true;

    // deltaLevelOf: per store level, its level in the delta or -1: a nested
    // field whose level does not travel is left out, the others name the
    // delta's level.
    ReturnedColumns(const FieldDescs& storeFields, const std::vector<int>& deltaLevelOf)
    {
        const bool trimmed = std::any_of(storeFields.begin(), storeFields.end(),
                                         [](const FieldDesc& field) { return field.has(ffNotReturned); });
        target.reserve(size_t(storeFields.size()));
        for (const FieldDesc& field : storeFields) {
            const bool nested = field.type == ftDataSet && field.childLevel >= 0;
            if ((trimmed && (field.has(ffNotReturned) || field.has(ffInternalCalc)))
                || (nested && deltaLevelOf[size_t(field.childLevel)] < 0)) {
                target.push_back(-1);
                all = false;
                continue;
            }
            target.push_back(int(fields.size()));
            fields.append(field);
            if (nested)
                fields.back().childLevel = deltaLevelOf[size_t(field.childLevel)];
        }
    }
};

} // namespace DeltaBuilderUnit

BuiltDelta BuildDelta(const DataStore& data)
{
    using namespace DeltaBuilderUnit;
    const int levelCount = data.levelCount();
    std::vector<LevelChanges> changes;
    changes.reserve(size_t(levelCount));
    for (int level = 0; level < levelCount; ++level)
        changes.emplace_back(data.store(level).rowCount());
    const ChangeLog& log = data.log();
    for (int e = log.firstHeld(); e < log.length(); ++e) {
        const ChangeEntry& entry = log.at(e);
        if (entry.voided || entry.previousEntry >= 0)
            continue;
        const RowState state = deltaStateOf(data, entry);
        if (state != rsUnmodified)
            changes[size_t(entry.level)].add(entry.row, state);
    }
    // Every changed detail needs its master in the delta; levels come after their parents.
    for (int level = levelCount - 1; level > 0; --level) {
        const int parentLevel = data.level(level).parentLevel;
        for (const ChangedRow& changed : changes[size_t(level)].rows)
            changes[size_t(parentLevel)].add(data.store(level).parent(changed.row), rsDetailUpdates);
    }

    // A nested level without changes does not travel: its field list would
    // be most of a small save's bytes. Its nested levels have none either.
    std::vector<int> deltaLevelOf(size_t(levelCount), -1);
    BuiltDelta delta;
    for (int level = 0; level < levelCount; ++level)
        if (level == 0 || !changes[size_t(level)].rows.empty()) {
            deltaLevelOf[size_t(level)] = int(delta.storeLevels.size());
            delta.storeLevels.push_back(level);
        }

    delta.logLength = log.length();
    delta.packet.isDelta = true;
    // By store level while the rows are placed; by delta level at the end.
    std::vector<std::vector<DataStore::RowId>> sourceRows(static_cast<size_t>(levelCount));
    std::vector<ReturnedColumns> returnedColumns;
    returnedColumns.reserve(size_t(levelCount));
    for (int level = 0; level < levelCount; ++level)
        returnedColumns.emplace_back(data.store(level).fields(), deltaLevelOf);
    // The delta row that carries the details of each store row, per level.
    std::vector<std::vector<RowId>> carrierOf(static_cast<size_t>(levelCount));
    for (int level : delta.storeLevels) {
        const DataStore::Level& source = data.level(level);
        carrierOf[size_t(level)].assign(size_t(source.store.rowCount()), DataStore::NoRow);
        const ReturnedColumns& returned = returnedColumns[size_t(level)];
        PacketLevel out;
        out.store = RecordStore(returned.fields);
        out.parentLevel = source.parentLevel < 0 ? -1 : deltaLevelOf[size_t(source.parentLevel)];
        out.parentField = source.parentLevel < 0
                              ? source.parentField
                              : returnedColumns[size_t(source.parentLevel)].target[size_t(source.parentField)];
        reserveFor(out.store, source.store, changes[size_t(level)].rows);
        const std::vector<int>* columnMap = returned.all ? nullptr : &returned.target;
        auto emitRow = [&](DataStore::RowValues from, RowState state, RowId parent) {
            const RowId row = out.store.appendRow(parent);
            CopyRow(*from.store, from.row, out.store, row, columnMap);
            out.rowStates.push_back(quint8(state));
            return row;
        };
        auto emitChanged = [&](const ChangedRow& changed, RowId parent) {
            const DataStore::RowValues original = data.originalValues(level, changed.row);
            const DataStore::RowValues current{&source.store, changed.row};
            RowId carrier;
            if (changed.state == rsModified) {
                emitRow(original, rsOriginal, parent);
                sourceRows[size_t(level)].push_back(changed.row);
                carrier = emitRow(current, rsModified, parent);
            } else if (changed.state == rsDeleted) {
                carrier = emitRow(original, rsDeleted, parent);
            } else {
                carrier = emitRow(current, changed.state, parent);
            }
            sourceRows[size_t(level)].push_back(changed.row);
            carrierOf[size_t(level)][changed.row] = carrier;
        };
        const LevelChanges& levelChanges = changes[size_t(level)];
        if (level == 0) {
            for (const ChangedRow& changed : levelChanges.rows)
                emitChanged(changed, DataStore::NoRow);
        } else {
            // Group the rows under the delta rows of their masters, masters in delta order.
            std::unordered_map<RowId, std::vector<size_t>> byParent;
            for (size_t i = 0; i < levelChanges.rows.size(); ++i)
                byParent[source.store.parent(levelChanges.rows[i].row)].push_back(i);
            const auto& parentRows = sourceRows[size_t(source.parentLevel)];
            const auto& parentCarriers = carrierOf[size_t(source.parentLevel)];
            for (size_t p = 0; p < parentRows.size(); ++p) {
                if (p > 0 && parentRows[p] == parentRows[p - 1])
                    continue; // the rsOriginal half of a modified master
                const auto group = byParent.find(parentRows[p]);
                if (group == byParent.end())
                    continue;
                const RowId carrier = parentCarriers[parentRows[p]];
                for (size_t i : group->second)
                    emitChanged(levelChanges.rows[i], carrier);
            }
        }
        delta.packet.levels.append(std::move(out));
    }
    for (int level : delta.storeLevels)
        delta.sourceRows.push_back(std::move(sourceRows[size_t(level)]));
    return delta;
}

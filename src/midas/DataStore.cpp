/*
 * Keeps the rows of a packet's nested levels in memory, with a log of their pending changes. Rows
 * of a level are addressed by id, and each parent row has a list of its details' ids. A change
 * alters the stored row at once and appends a log entry that links to the row's previous entry, so
 * undo, revert and original values all come from walking that chain newest first. Merging accepts
 * changes by voiding or clearing entries. Only then can dead rows leave the lists and unused
 * versions and text be given up.
 */
#include "midas/DataStore.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "midas/RowCopy.h"

#include <algorithm>
#include <numeric>

namespace DataStoreUnit {

[[noreturn]] void orphanRow()
{
    throw EDatabaseError(QStringLiteral("El paquete de datos tiene un registro anidado sin registro superior."));
}

[[noreturn]] void layoutMismatch()
{
    throw EDatabaseError(
        QStringLiteral("El paquete de datos recibido no coincide con la estructura del conjunto de datos."));
}

} // namespace DataStoreUnit

// Lets rowsOf give a reference for a parent without a list. A caller holding it does not see rows
// added under that parent later, because they go into a new list.
const RowSequence DataStore::s_noRows;

// Takes over the packet's stores without copying their rows, then builds the lists of children
// from the parent ids. An empty packet still gets one level, so level 0 exists.
DataStore::DataStore(DataPacket packet)
{
    if (packet.levels.isEmpty())
        packet.levels.append(PacketLevel());
    m_levels.resize(size_t(packet.levels.size()));
    for (int i = 0; i < packet.levels.size(); ++i) {
        PacketLevel& source = packet.levels[i];
        // A level's parent must come before it. Walks over the levels in ascending order, here and
        // in appendPacket and snapshot, rely on the parent's rows being dealt with first.
        if (i > 0 && (source.parentLevel < 0 || source.parentLevel >= i))
            throw EDatabaseError(
                QStringLiteral("El paquete de datos tiene un nivel anidado sin nivel superior válido."));
        Level& level = m_levels[size_t(i)];
        level.store = std::move(source.store);
        // The starting size against which compactArenas measures how much text was added.
        level.compactArenaSize = level.store.arenaSize();
        level.parentLevel = i == 0 ? -1 : source.parentLevel;
        level.parentField = i == 0 ? -1 : source.parentField;
        const int rows = level.store.rowCount();
        for (int r = 0; r < rows; ++r)
            level.store.setRowWord(RowId(r), 0); // live, unchanged
        if (i == 0) {
            // The root level's rows have no parent: one list in the packet's order.
            std::vector<RowId> all(size_t(rows), NoRow);
            std::iota(all.begin(), all.end(), RowId(0));
            level.children[NoRow].assign(all);
            continue;
        }
        std::unordered_map<RowId, std::vector<RowId>> grouped;
        for (int r = 0; r < rows; ++r) {
            const RowId parent = i == 0 ? NoRow : level.store.parent(RowId(r));
            // A parent id must name a row of the parent level: with 3 master rows, 0, 1 and 2 pass
            // and 3 is refused.
            if (i > 0 && (parent == NoRow || parent >= RowId(m_levels[size_t(level.parentLevel)].store.rowCount())))
                DataStoreUnit::orphanRow();
            grouped[parent].push_back(RowId(r));
        }
        for (auto& [parent, children] : grouped) {
            level.children[parent].assign(children);
            // Swapping with an empty vector frees its memory at once, so the grouped ids and the
            // finished lists are not all held twice until the loop ends.
            std::vector<RowId>().swap(children);
        }
    }
}

// Finds the level that holds the details of one dataset field, or -1 when there is none. The
// search can start after the given level because a parent comes before its children.
int DataStore::childLevel(int level, int field) const
{
    for (int i = level + 1; i < levelCount(); ++i) {
        if (m_levels[size_t(i)].parentLevel == level && m_levels[size_t(i)].parentField == field)
            return i;
    }
    return -1;
}

const RowSequence& DataStore::rowsOf(int level, RowId parent) const
{
    const auto& children = m_levels[size_t(level)].children;
    const auto found = children.find(parent);
    return found == children.end() ? s_noRows : found->second;
}

// Only stores the row and its kind. It enters no list of children and no log entry, so the caller
// must do that where the row is to be seen or undone.
DataStore::RowId DataStore::appendRow(int index, RowId parent, RowKind kind)
{
    Level& level = m_levels[size_t(index)];
    const RowId row = level.store.appendRow(parent);
    level.setKind(row, kind);
    return row;
}

namespace DataStoreUnit {
// Edit buffers of a few cursors.
constexpr int BufferRows = 8;
} // namespace DataStoreUnit

// The new row has no parent and is in no list until insertRow turns this same row into a live one.
DataStore::RowId DataStore::newScratchRow(int level)
{
    // A store loaded to the size of its rows would grow by an eighth for its
    // first edit buffer and keep that room for good: room for the buffers of
    // a few cursors is made once; rows added later grow it as usual.
    Level& owner = m_levels[size_t(level)];
    if (!owner.bufferRoomMade) {
        owner.bufferRoomMade = true;
        owner.store.reserve(owner.store.rowCount() + DataStoreUnit::BufferRows);
    }
    return appendRow(level, NoRow, RowKind::Scratch);
}

void DataStore::reserveRows(int level, int count)
{
    Level& owner = m_levels[size_t(level)];
    // The room asked for below includes the edit buffers, so newScratchRow need not make it again.
    owner.bufferRoomMade = true;
    owner.store.reserve(owner.store.rowCount() + count + DataStoreUnit::BufferRows);
}

namespace DataStoreUnit {

// Copies every row in id order, dead and scratch ones too, so each keeps its id. The lists of
// children, the log and the kept versions all refer to rows by id.
RecordStore widened(const RecordStore& store, const FieldDescs& columns)
{
    FieldDescs fields = store.fields();
    fields.append(columns);
    RecordStore wider(fields);
    const int rows = store.rowCount();
    wider.reserve(rows, store.arenaSize());
    for (int r = 0; r < rows; ++r) {
        const RecordStore::RowId row = wider.appendRow(store.parent(RecordStore::RowId(r)));
        CopyRow(store, RecordStore::RowId(r), wider, row);
        // The row word holds the row's state and must come along, or a dead or changed row would
        // look live and unchanged.
        wider.setRowWord(row, store.rowWord(RecordStore::RowId(r)));
    }
    return wider;
}

} // namespace DataStoreUnit

void DataStore::addColumns(int index, const FieldDescs& columns)
{
    Level& level = m_levels[size_t(index)];
    level.store = DataStoreUnit::widened(level.store, columns);
    level.compactArenaSize = level.store.arenaSize();
    level.changed();
}

// Adds the packet's rows as live and unchanged: nothing is logged, so they are not pending and
// cannot be undone. Columns are matched by name and must agree in type; their order may differ,
// and the packet may lack some of the store's columns.
void DataStore::appendPacket(const DataPacket& packet)
{
    if (packet.levels.size() != levelCount())
        DataStoreUnit::layoutMismatch();
    // By level, the store's id for each packet row. If the store holds 10 master rows, packet row
    // 0 becomes row 10, and a detail whose packet parent is 0 gets parent 10.
    std::vector<std::vector<RowId>> newIds(static_cast<size_t>(levelCount()));
    for (int i = 0; i < levelCount(); ++i) {
        const RecordStore& from = packet.levels[i].store;
        Level& level = m_levels[size_t(i)];
        std::vector<int> columnMap(size_t(from.fieldCount()), -1);
        for (int f = 0; f < from.fieldCount(); ++f) {
            const int target = level.store.indexOf(from.field(f).name);
            if (target < 0 || level.store.field(target).type != from.field(f).type)
                DataStoreUnit::layoutMismatch();
            columnMap[size_t(f)] = target;
        }
        newIds[size_t(i)].reserve(size_t(from.rowCount()));
        for (int r = 0; r < from.rowCount(); ++r) {
            RowId parent = NoRow;
            if (i > 0) {
                const RowId packetParent = from.parent(RowId(r));
                const auto& parentIds = newIds[size_t(level.parentLevel)];
                if (packetParent >= parentIds.size())
                    DataStoreUnit::orphanRow();
                parent = parentIds[packetParent];
            }
            const RowId row = appendRow(i, parent, RowKind::Live);
            CopyRow(from, RowId(r), level.store, row, &columnMap);
            level.children[parent].append(row);
            newIds[size_t(i)].push_back(row);
        }
        level.changed();
    }
}

// Passes bare levels through the constructor, so the copy has the same columns and nesting but no
// rows and no log.
DataStore DataStore::emptyCopy() const
{
    DataPacket packet;
    for (const Level& level : m_levels)
        packet.levels.append(PacketLevel{RecordStore(level.store.fields()), level.parentLevel, level.parentField, {}});
    return DataStore(std::move(packet));
}

// Copies the live rows in list order and numbers them afresh from 0 in each level. Details are
// reached through the parents already copied, so those of a dead or scratch parent are left out
// even when live themselves.
DataPacket DataStore::snapshot() const
{
    DataPacket packet;
    // By level, pairs of a row's id here and its id in the packet. The next levels use them to
    // find the details and to set their new parent.
    std::vector<std::vector<std::pair<RowId, RowId>>> emitted(static_cast<size_t>(levelCount()));
    for (int i = 0; i < levelCount(); ++i) {
        const Level& level = m_levels[size_t(i)];
        PacketLevel out;
        out.store = RecordStore(level.store.fields());
        out.parentLevel = level.parentLevel;
        out.parentField = level.parentField;
        auto copyChildren = [&](RowId parent, RowId newParent) {
            for (RowId row : rowsOf(i, parent)) {
                if (!isLive(i, row))
                    continue;
                const RowId copy = out.store.appendRow(newParent);
                CopyRow(level.store, row, out.store, copy);
                emitted[size_t(i)].emplace_back(row, copy);
            }
        };
        if (i == 0) {
            copyChildren(NoRow, NoRow);
        } else {
            for (const auto& [parent, newParent] : emitted[size_t(level.parentLevel)])
                copyChildren(parent, newParent);
        }
        packet.levels.append(std::move(out));
    }
    return packet;
}

bool DataStore::hasLiveRows(int level) const
{
    const int rows = store(level).rowCount();
    for (RowId row = 0; row < RowId(rows); ++row)
        if (isLive(level, row))
            return true;
    return false;
}

// Links the entry in front of the row's chain: a row with entries 2 and 5 that gets entry 9 has 9
// pointing to 5 and 5 to 2. The previous entry must be read before the latest one is replaced.
int DataStore::logChange(int index, RowId row, ChangeKind kind, RowId previousVersion, bool cascaded)
{
    Level& level = m_levels[size_t(index)];
    ChangeEntry entry;
    entry.level = index;
    entry.row = row;
    entry.kind = kind;
    entry.previousVersion = previousVersion;
    entry.previousEntry = level.latestEntry(row);
    entry.cascaded = cascaded;
    const int position = m_log.append(entry);
    level.setLatestEntry(row, position);
    level.changed();
    return position;
}

// The edit buffer itself becomes the live row, so no values are copied and its id stays. Its
// parent and place are set before the change is logged.
void DataStore::insertRow(int index, RowId scratch, RowId parent, RowId before)
{
    Level& level = m_levels[size_t(index)];
    QNTR_ASSERT(level.kind(scratch) == RowKind::Scratch,
                QStringLiteral("Sólo un registro en edición puede agregarse"));
    level.setKind(scratch, RowKind::Live);
    level.store.setParent(scratch, parent);
    level.children[parent].insertBefore(before, scratch);
    logChange(index, scratch, ChangeKind::Insert, NoRow, false);
}

void DataStore::modifyRow(int index, RowId row, RowId newValues)
{
    QNTR_ASSERT(isLive(index, row), QStringLiteral("Se modificó un registro que no está vigente"));
    Level& level = m_levels[size_t(index)];
    // The old values must be kept before they are overwritten. Only the cells that differ go into
    // the version, which is why versions have to be restored newest first.
    const quint32 version = level.versions.keepChanged(level.store, row, newValues);
    level.store.copyValues(newValues, row);
    logChange(index, row, ChangeKind::Modify, version, false);
}

void DataStore::modifyCell(int index, RowId row, int field, const Variant& value)
{
    QNTR_ASSERT(isLive(index, row), QStringLiteral("Se modificó un registro que no está vigente"));
    Level& level = m_levels[size_t(index)];
    RecordStore& store = level.store;
    const bool wasNull = store.isNull(row, field);
    const quint64 raw = store.slot(row, field);
    // A slot's value is converted before it is written: a refusal leaves the cell as it was.
    store.setValue(row, field, value);
    // A cell that was null and still is counts as unchanged whatever its slot holds. Otherwise a
    // change of null state or of the raw slot counts. The entry is logged in either case.
    const bool changed = wasNull != store.isNull(row, field) || (!wasNull && raw != store.slot(row, field));
    const quint32 version = level.versions.keepCell(field, wasNull, raw, changed);
    logChange(index, row, ChangeKind::Modify, version, false);
}

void DataStore::deleteRow(int index, RowId row)
{
    QNTR_ASSERT(isLive(index, row), QStringLiteral("Se eliminó un registro que no está vigente"));
    deleteRowAndDetails(index, row, false);
}

// Deletes depth first, so the log holds the details before their master: details a and b of M give
// the entries a, b, M, with a and b marked as cascaded. undoLastChange and revertRow look for the
// details right before the master's entry.
void DataStore::deleteRowAndDetails(int index, RowId row, bool cascaded)
{
    const RecordStore& rows = store(index);
    for (int f = 0; f < rows.fieldCount(); ++f) {
        if (rows.field(f).type != ftDataSet)
            continue;
        const int detail = childLevel(index, f);
        if (detail < 0)
            continue;
        // The recursion works through a copy of the list, so changes to the level meanwhile cannot
        // disturb the loop.
        const std::vector<RowId> details = rowsOf(detail, row).toVector();
        for (RowId child : details) {
            // A detail deleted earlier on its own gets no second entry, so undoing the master's
            // deletion does not bring it back.
            if (isLive(detail, child))
                deleteRowAndDetails(detail, child, true);
        }
    }
    m_levels[size_t(index)].kill(row);
    logChange(index, row, ChangeKind::Delete, NoRow, cascaded);
}

// Takes back one entry already removed from the log. The entries of a row must come here newest
// first, since a version holds only the cells its own change altered.
void DataStore::undoEntry(const ChangeEntry& entry)
{
    Level& level = m_levels[size_t(entry.level)];
    switch (entry.kind) {
    case ChangeKind::Insert:
        level.kill(entry.row);
        break;
    case ChangeKind::Modify:
        level.versions.restore(entry.previousVersion, level.store, entry.row);
        break;
    case ChangeKind::Delete:
        // The row still has its values and its place in the list: purgeDeadRows spares a dead row
        // while a log entry refers to it.
        level.setKind(entry.row, RowKind::Live);
        break;
    }
    level.setLatestEntry(entry.row, entry.previousEntry);
    level.changed();
}

bool DataStore::undoLastChange()
{
    // Voided entries at the end were merged or reverted already. They are dropped so that the call
    // undoes a real change or gives false.
    while (m_log.length() > 0 && m_log.at(m_log.length() - 1).voided)
        m_log.takeLast();
    if (m_log.length() == 0)
        return false;
    undoEntry(m_log.takeLast());
    // The detail deletions logged just before a master's deletion go with it.
    while (m_log.length() > 0 && (m_log.at(m_log.length() - 1).cascaded || m_log.at(m_log.length() - 1).voided)) {
        const ChangeEntry entry = m_log.takeLast();
        if (!entry.voided)
            undoEntry(entry);
    }
    return true;
}

// Brings the log back to an earlier length, newest entry first: from 7 entries to 4 it undoes 6, 5
// and 4. A negative length counts as 0, which undoes the whole log.
void DataStore::rollBackTo(int length)
{
    if (length < 0)
        length = 0;
    while (m_log.length() > length) {
        const ChangeEntry entry = m_log.takeLast();
        if (!entry.voided)
            undoEntry(entry);
    }
    if (m_log.length() == 0)
        compactVersions();
}

// Takes back all pending changes of one row, wherever they are in the log. Entries are voided in
// place and not removed, so the positions that other rows' chains refer to stay valid.
void DataStore::revertRow(int index, RowId row)
{
    Level& level = m_levels[size_t(index)];
    int first = -1;
    for (int e = level.latestEntry(row); e >= 0; e = m_log.at(e).previousEntry) {
        first = e;
        // Latest first: each modification puts back the cells it changed, so
        // the earliest one leaves the values the row had before them all.
        if (m_log.at(e).kind == ChangeKind::Modify)
            level.versions.restore(m_log.at(e).previousVersion, level.store, row);
        if (m_log.at(e).kind == ChangeKind::Delete && !m_log.at(e).cascaded) {
            // Bring back the details its deletion took with it.
            for (int d = e - 1; d >= 0 && m_log.at(d).cascaded; --d) {
                // This takes back every pending change of the detail, its earlier edits included,
                // and not just its deletion.
                if (!m_log.at(d).voided)
                    revertRow(m_log.at(d).level, m_log.at(d).row);
            }
        }
        m_log.voidEntry(e);
    }
    if (first < 0)
        return;
    // The earliest entry tells what the row was before: an insertion means it did not exist, so it
    // dies, while a modification or deletion means it was live, even if a later entry deleted it.
    const ChangeEntry& entry = m_log.at(first);
    switch (entry.kind) {
    case ChangeKind::Insert:
        level.kill(row);
        break;
    case ChangeKind::Modify:
        level.setKind(row, RowKind::Live);
        break;
    case ChangeKind::Delete:
        level.setKind(row, RowKind::Live);
        break;
    }
    level.setLatestEntry(row, -1);
    level.changed();
}

// Accepts the row's changes logged before logLength and keeps later ones pending. With entries 2,
// 5 and 9 and a logLength of 6, entries 5 and 2 are voided and the chain starts at 9.
void DataStore::mergeRow(int index, RowId row, int logLength)
{
    Level& level = m_levels[size_t(index)];
    int pendingAfter = -1; // the earliest entry of the row that stays pending
    for (int e = level.latestEntry(row); e >= 0;) {
        const int previous = m_log.at(e).previousEntry;
        if (e < logLength)
            m_log.voidEntry(e);
        else
            pendingAfter = e;
        e = previous;
    }
    // Only the log changes: the row's values and place stay, and so do the views.
    if (pendingAfter >= 0)
        m_log.startChainAt(pendingAfter);
    else
        level.setLatestEntry(row, -1);
    ++level.merges;
}

// Accepts every pending change. The order matters: the entries are needed to find the rows whose
// chains end, and a dead row can be purged only once it has no latest entry.
void DataStore::mergeAll()
{
    for (int e = m_log.firstHeld(); e < m_log.length(); ++e) {
        const ChangeEntry& entry = m_log.at(e);
        m_levels[size_t(entry.level)].setLatestEntry(entry.row, -1);
    }
    // Live rows keep their values and places: views stay as they are.
    m_log.clear();
    for (Level& level : m_levels)
        ++level.merges;
    purgeDeadRows();
    reclaim();
}

// Gives the rows whose values changed after generation since, or nothing when the journal does not
// reach back that far. With journalBase 40 and generation 43, since 41 gives the last two rows, 43
// an empty span and 39 no answer. The span points into the journal, so it must be used before the
// journal changes, and it may name a row twice.
std::optional<std::span<const DataStore::RowId>> DataStore::rowsChangedSince(int index, quint64 since) const
{
    const Level& level = m_levels[size_t(index)];
    if (since < level.journalBase || since > level.generation)
        return std::nullopt;
    return std::span<const RowId>(level.journal).subspan(size_t(since - level.journalBase));
}

void DataStore::rowValuesChanged(int index, RowId row)
{
    Level& level = m_levels[size_t(index)];
    // Past a bound, building a view again costs less than following each row.
    constexpr size_t MostRows = 1 << 16;
    if (level.journal.size() >= MostRows) {
        level.changed();
        return;
    }
    // Generation and journal grow together, one step for each row; rowsChangedSince turns a
    // generation into a journal offset on that basis.
    ++level.generation;
    level.journal.push_back(row);
}

// Takes out of the lists the dead rows that no log entry can bring back, and clears their values.
// Ids are not reused or shifted here. Dead rows that still have an entry stay in died for a later
// purge.
void DataStore::purgeDeadRows()
{
    for (Level& level : m_levels) {
        if (level.died.empty())
            continue;
        const auto gone = [&level](RowId row) {
            return level.kind(row) == RowKind::Dead && level.latestEntry(row) < 0;
        };
        // Nothing can bring such a row back: its text goes at the next compaction.
        const auto forget = [&level](RowId row) {
            for (int f = 0; f < level.store.fieldCount(); ++f)
                level.store.setNull(row, f);
        };
        std::vector<RowId> pending; // dead, but a log entry may still bring them back
        // With 800 stored rows, 101 dead ones lead to the full pass, and 100 are looked up one by
        // one through their parents.
        if (level.died.size() > size_t(level.store.rowCount()) / 8) {
            // Most rows died (all deleted, say): one pass over every list costs less.
            for (auto& [parent, rows] : level.children) {
                rows.eraseIf([&](RowId row) {
                    if (!gone(row))
                        return false;
                    forget(row);
                    return true;
                });
            }
            for (RowId row : level.died) {
                if (level.kind(row) == RowKind::Dead && !gone(row))
                    pending.push_back(row);
            }
        } else {
            for (RowId row : level.died) {
                if (level.kind(row) != RowKind::Dead)
                    continue; // brought back by an undo
                if (!gone(row)) {
                    pending.push_back(row);
                    continue;
                }
                const auto rows = level.children.find(level.store.parent(row));
                if (rows != level.children.end() && rows->second.erase(row))
                    forget(row);
            }
        }
        std::sort(pending.begin(), pending.end());
        // A row may have been noted more than once, so repeats are removed before the list is
        // kept.
        pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
        level.died = std::move(pending);
    }
}

// Voided entries at the front of the log go first, so the walk over the held entries in
// compactVersions is shorter.
void DataStore::reclaim()
{
    m_log.forgetVoidedPrefix();
    compactVersions();
    compactArenas();
}

// Keeps just the versions that a modification still in force refers to, and renumbers them in log
// order. If versions 0, 1 and 2 belong to three modifications and the middle one is voided, 0
// stays 0 and 2 becomes 1.
void DataStore::compactVersions()
{
    std::vector<std::vector<int>> modifications(m_levels.size());
    for (int e = m_log.firstHeld(); e < m_log.length(); ++e) {
        const ChangeEntry& entry = m_log.at(e);
        if (!entry.voided && entry.kind == ChangeKind::Modify)
            modifications[size_t(entry.level)].push_back(e);
    }
    for (size_t i = 0; i < m_levels.size(); ++i) {
        Level& level = m_levels[i];
        if (level.versions.count() == int(modifications[i].size()))
            continue; // every version is still needed
        std::vector<quint32> kept;
        kept.reserve(modifications[i].size());
        for (int e : modifications[i]) {
            // The old number must be read before moveVersion replaces it with the position in
            // kept.
            kept.push_back(m_log.at(e).previousVersion);
            m_log.moveVersion(e, quint32(kept.size() - 1));
        }
        level.versions.keepOnly(kept);
        // The row values were put back together in goes too.
        level.before = RecordStore();
    }
}

void DataStore::compactArenas()
{
    for (Level& level : m_levels) {
        // Each compaction walks every row, so it waits for the superseded text
        // to be worth it; edits pay for it a little at a time.
        const qsizetype grown = level.store.arenaSize() - level.compactArenaSize;
        // For a compact size of 160000 the growth must exceed 10000 + 4096 = 14096. The fixed part
        // keeps small stores from being compacted after every few edits.
        if (grown > level.compactArenaSize / 16 + 4096) {
            level.store.compact();
            level.compactArenaSize = level.store.arenaSize();
        }
    }
}

// Voids the changes of rows that were inserted and are no longer live, as they leave nothing to
// send. Looking only at entries that start a chain finds such a row at its insertion.
void DataStore::mergeRowsThatNeverTravel(int logLength)
{
    for (int e = m_log.firstHeld(); e < std::min(logLength, m_log.length()); ++e) {
        const ChangeEntry& entry = m_log.at(e);
        const bool insertedThenDeleted = entry.previousEntry < 0 && entry.kind == ChangeKind::Insert &&
                                         !isLive(entry.level, entry.row);
        if (!entry.voided && insertedThenDeleted)
            mergeRow(entry.level, entry.row, logLength);
    }
}

// Follows the chain back to the row's earliest pending entry; -1 when the row has no pending
// change.
int DataStore::firstEntryOf(int index, RowId row) const
{
    int e = m_levels[size_t(index)].latestEntry(row);
    while (e >= 0 && m_log.at(e).previousEntry >= 0)
        e = m_log.at(e).previousEntry;
    return e;
}

// The earliest entry decides: a row inserted and then modified is still usInserted, and one
// modified and then deleted is usDeleted because it is no longer live.
TUpdateStatus DataStore::updateStatus(int index, RowId row) const
{
    const int first = firstEntryOf(index, row);
    if (first < 0)
        return usUnmodified;
    switch (m_log.at(first).kind) {
    case ChangeKind::Insert:
        return usInserted;
    case ChangeKind::Modify:
        return isLive(index, row) ? usModified : usDeleted;
    case ChangeKind::Delete:
        break;
    }
    return usDeleted;
}

// An inserted row has no original values, so the result is empty. Without pending changes first is
// -1 and the result is the stored row itself.
DataStore::RowValues DataStore::originalValues(int index, RowId row) const
{
    const int first = firstEntryOf(index, row);
    if (first >= 0 && m_log.at(first).kind == ChangeKind::Insert)
        return {};
    return rebuiltBefore(index, row, first);
}

DataStore::RowValues DataStore::valuesBefore(int entry) const
{
    const ChangeEntry& change = m_log.at(entry);
    return rebuiltBefore(change.level, change.row, entry);
}

// Gives the row's values as they were before entry until, by undoing that entry and the later ones
// on a copy. The result may point into level.before, which the next rebuild for the same level
// overwrites, so it must be used or copied before then.
DataStore::RowValues DataStore::rebuiltBefore(int index, RowId row, int until) const
{
    const Level& level = m_levels[size_t(index)];
    bool modified = false;
    for (int e = level.latestEntry(row); e >= until && e >= 0 && !modified; e = m_log.at(e).previousEntry)
        modified = m_log.at(e).kind == ChangeKind::Modify;
    // Insertions and deletions leave the values alone, so without a modification in the range the
    // stored row already has the wanted values.
    if (!modified)
        return {&level.store, row};
    RecordStore& before = level.before;
    // Each rebuild appends the row's text (long values beside the arena): the
    // row starts afresh once that may add up.
    constexpr qsizetype MostText = 1 << 16;
    constexpr quint32 MostRebuilds = 256;
    if (before.rowCount() == 0 || before.fieldCount() != level.store.fieldCount() || before.arenaSize() > MostText ||
        ++level.rebuilds % MostRebuilds == 0) {
        before = RecordStore(level.store.fields());
        before.appendRow();
    }
    // Versions hold only changed cells, so the copy starts from the current values. With
    // modifications 5 and 9 and until 5, the loop restores 9 and then 5.
    CopyRow(level.store, row, before, 0);
    for (int e = level.latestEntry(row); e >= until && e >= 0; e = m_log.at(e).previousEntry) {
        if (m_log.at(e).kind == ChangeKind::Modify)
            level.versions.restore(m_log.at(e).previousVersion, before, 0);
    }
    return {&before, 0};
}

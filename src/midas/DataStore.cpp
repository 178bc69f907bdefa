#include "midas/DataStore.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "midas/RowCopy.h"

#include <algorithm>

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

const std::vector<DataStore::RowId> DataStore::s_noRows;

DataStore::DataStore(DataPacket packet)
{
    if (packet.levels.isEmpty())
        packet.levels.append(PacketLevel());
    m_levels.resize(size_t(packet.levels.size()));
    for (int i = 0; i < packet.levels.size(); ++i) {
        PacketLevel& source = packet.levels[i];
        if (i > 0 && (source.parentLevel < 0 || source.parentLevel >= i))
            throw EDatabaseError(
                QStringLiteral("El paquete de datos tiene un nivel anidado sin nivel superior válido."));
        Level& level = m_levels[size_t(i)];
        level.store = std::move(source.store);
        level.parentLevel = i == 0 ? -1 : source.parentLevel;
        level.parentField = i == 0 ? -1 : source.parentField;
        const int rows = level.store.rowCount();
        level.kinds.assign(size_t(rows), RowKind::Live);
        level.latestEntry.assign(size_t(rows), -1);
        for (int r = 0; r < rows; ++r) {
            const RowId parent = i == 0 ? NoRow : level.store.parent(RowId(r));
            if (i > 0 && (parent == NoRow || parent >= RowId(m_levels[size_t(level.parentLevel)].store.rowCount())))
                DataStoreUnit::orphanRow();
            level.children[parent].push_back(RowId(r));
        }
    }
}

int DataStore::childLevel(int level, int field) const
{
    for (int i = level + 1; i < levelCount(); ++i) {
        if (m_levels[size_t(i)].parentLevel == level && m_levels[size_t(i)].parentField == field)
            return i;
    }
    return -1;
}

const std::vector<DataStore::RowId>& DataStore::rowsOf(int level, RowId parent) const
{
    const auto& children = m_levels[size_t(level)].children;
    const auto found = children.find(parent);
    return found == children.end() ? s_noRows : found->second;
}

DataStore::RowId DataStore::appendRow(int index, RowId parent, RowKind kind)
{
    Level& level = m_levels[size_t(index)];
    const RowId row = level.store.appendRow(parent);
    level.kinds.push_back(kind);
    level.latestEntry.push_back(-1);
    return row;
}

DataStore::RowId DataStore::newScratchRow(int level) { return appendRow(level, NoRow, RowKind::Scratch); }

void DataStore::addColumns(int index, const FieldDescs& columns)
{
    Level& level = m_levels[size_t(index)];
    FieldDescs fields = level.store.fields();
    fields.append(columns);
    RecordStore wider(fields);
    const int rows = level.store.rowCount();
    wider.reserve(rows, level.store.arenaSize());
    for (int r = 0; r < rows; ++r) {
        const RowId row = wider.appendRow(level.store.parent(RowId(r)));
        CopyRow(level.store, RowId(r), wider, row);
    }
    level.store = std::move(wider);
    ++level.generation;
}

void DataStore::appendPacket(const DataPacket& packet)
{
    if (packet.levels.size() != levelCount())
        DataStoreUnit::layoutMismatch();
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
            level.children[parent].push_back(row);
            newIds[size_t(i)].push_back(row);
        }
        ++level.generation;
    }
}

DataStore DataStore::emptyCopy() const
{
    DataPacket packet;
    for (const Level& level : m_levels)
        packet.levels.append(PacketLevel{RecordStore(level.store.fields()), level.parentLevel, level.parentField, {}});
    return DataStore(std::move(packet));
}

DataPacket DataStore::snapshot() const
{
    DataPacket packet;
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

int DataStore::logChange(int index, RowId row, ChangeKind kind, RowId previousVersion, bool cascaded)
{
    Level& level = m_levels[size_t(index)];
    ChangeEntry entry;
    entry.level = index;
    entry.row = row;
    entry.kind = kind;
    entry.previousVersion = previousVersion;
    entry.previousEntry = level.latestEntry[row];
    entry.cascaded = cascaded;
    const int position = m_log.append(entry);
    level.latestEntry[row] = position;
    ++level.generation;
    return position;
}

void DataStore::insertRow(int index, RowId scratch, RowId parent, RowId before)
{
    Level& level = m_levels[size_t(index)];
    QNTR_ASSERT(level.kinds[scratch] == RowKind::Scratch,
                QStringLiteral("Sólo un registro en edición puede agregarse"));
    level.kinds[scratch] = RowKind::Live;
    level.store.setParent(scratch, parent);
    std::vector<RowId>& siblings = level.children[parent];
    const auto at = before == NoRow ? siblings.end() : std::find(siblings.begin(), siblings.end(), before);
    siblings.insert(at, scratch);
    logChange(index, scratch, ChangeKind::Insert, NoRow, false);
}

void DataStore::modifyRow(int index, RowId row, RowId newValues)
{
    QNTR_ASSERT(isLive(index, row), QStringLiteral("Se modificó un registro que no está vigente"));
    const RowId version = appendRow(index, store(index).parent(row), RowKind::Version);
    RecordStore& rows = store(index);
    rows.copyValues(row, version);
    rows.copyValues(newValues, row);
    logChange(index, row, ChangeKind::Modify, version, false);
}

void DataStore::deleteRow(int index, RowId row)
{
    QNTR_ASSERT(isLive(index, row), QStringLiteral("Se eliminó un registro que no está vigente"));
    deleteRowAndDetails(index, row, false);
}

void DataStore::deleteRowAndDetails(int index, RowId row, bool cascaded)
{
    const RecordStore& rows = store(index);
    for (int f = 0; f < rows.fieldCount(); ++f) {
        if (rows.field(f).type != ftDataSet)
            continue;
        const int detail = childLevel(index, f);
        if (detail < 0)
            continue;
        const std::vector<RowId> details = rowsOf(detail, row); // copy: deleting does not reorder, but be safe
        for (RowId child : details) {
            if (isLive(detail, child))
                deleteRowAndDetails(detail, child, true);
        }
    }
    m_levels[size_t(index)].kinds[row] = RowKind::Dead;
    logChange(index, row, ChangeKind::Delete, NoRow, cascaded);
}

void DataStore::undoEntry(const ChangeEntry& entry)
{
    Level& level = m_levels[size_t(entry.level)];
    switch (entry.kind) {
    case ChangeKind::Insert:
        level.kinds[entry.row] = RowKind::Dead;
        break;
    case ChangeKind::Modify:
        level.store.copyValues(entry.previousVersion, entry.row);
        break;
    case ChangeKind::Delete:
        level.kinds[entry.row] = RowKind::Live;
        break;
    }
    level.latestEntry[entry.row] = entry.previousEntry;
    ++level.generation;
}

bool DataStore::undoLastChange()
{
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

void DataStore::rollBackTo(int length)
{
    if (length < 0)
        length = 0;
    while (m_log.length() > length) {
        const ChangeEntry entry = m_log.takeLast();
        if (!entry.voided)
            undoEntry(entry);
    }
}

void DataStore::revertRow(int index, RowId row)
{
    Level& level = m_levels[size_t(index)];
    int first = -1;
    for (int e = level.latestEntry[row]; e >= 0; e = m_log.at(e).previousEntry) {
        first = e;
        if (m_log.at(e).kind == ChangeKind::Delete && !m_log.at(e).cascaded) {
            // Bring back the details its deletion took with it.
            for (int d = e - 1; d >= 0 && m_log.at(d).cascaded; --d) {
                if (!m_log.at(d).voided)
                    revertRow(m_log.at(d).level, m_log.at(d).row);
            }
        }
        m_log.voidEntry(e);
    }
    if (first < 0)
        return;
    const ChangeEntry& entry = m_log.at(first);
    switch (entry.kind) {
    case ChangeKind::Insert:
        level.kinds[row] = RowKind::Dead;
        break;
    case ChangeKind::Modify:
        level.store.copyValues(entry.previousVersion, row);
        level.kinds[row] = RowKind::Live;
        break;
    case ChangeKind::Delete:
        level.kinds[row] = RowKind::Live;
        break;
    }
    level.latestEntry[row] = -1;
    ++level.generation;
}

void DataStore::mergeRow(int index, RowId row, int logLength)
{
    Level& level = m_levels[size_t(index)];
    int pendingAfter = -1; // the earliest entry of the row that stays pending
    for (int e = level.latestEntry[row]; e >= 0;) {
        const int previous = m_log.at(e).previousEntry;
        if (e < logLength)
            m_log.voidEntry(e);
        else
            pendingAfter = e;
        e = previous;
    }
    if (pendingAfter >= 0)
        m_log.startChainAt(pendingAfter);
    else
        level.latestEntry[row] = -1;
    ++level.generation;
}

void DataStore::mergeAll()
{
    for (int e = 0; e < m_log.length(); ++e) {
        const ChangeEntry& entry = m_log.at(e);
        m_levels[size_t(entry.level)].latestEntry[entry.row] = -1;
    }
    m_log.clear();
    for (Level& level : m_levels)
        ++level.generation;
    purgeDeadRows();
}

void DataStore::purgeDeadRows()
{
    for (Level& level : m_levels) {
        for (auto& [parent, rows] : level.children) {
            std::erase_if(rows, [&level](RowId row) {
                return level.kinds[row] == RowKind::Dead && level.latestEntry[row] < 0;
            });
        }
    }
}

void DataStore::mergeRowsThatNeverTravel(int logLength)
{
    for (int e = 0; e < std::min(logLength, m_log.length()); ++e) {
        const ChangeEntry& entry = m_log.at(e);
        const bool insertedThenDeleted = entry.previousEntry < 0 && entry.kind == ChangeKind::Insert &&
                                         !isLive(entry.level, entry.row);
        if (!entry.voided && insertedThenDeleted)
            mergeRow(entry.level, entry.row, logLength);
    }
}

int DataStore::firstEntryOf(int index, RowId row) const
{
    int e = m_levels[size_t(index)].latestEntry[row];
    while (e >= 0 && m_log.at(e).previousEntry >= 0)
        e = m_log.at(e).previousEntry;
    return e;
}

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

DataStore::RowId DataStore::originalVersion(int index, RowId row) const
{
    const int first = firstEntryOf(index, row);
    if (first < 0)
        return row;
    const ChangeEntry& entry = m_log.at(first);
    if (entry.kind == ChangeKind::Insert)
        return NoRow;
    return entry.kind == ChangeKind::Modify ? entry.previousVersion : row;
}

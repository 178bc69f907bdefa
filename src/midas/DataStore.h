#pragma once

#include "midas/CellVersions.h"
#include "midas/ChangeLog.h"
#include "packet/DataPacket.h"
#include "midas/DataSetTypes.h"
#include "midas/RowSequence.h"

#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// The rows of a root dataset and of all its nested levels, with their one
// change log. The root dataset, its nested datasets and every clone share it.
// Rows keep their ids for life: an edit keeps the old values of the cells it
// changes in the level's versions and writes the new ones in place, so
// parents, indexes and bookmarks stay valid; a deleted row stays in its place,
// dead, so undo puts it back there. Versions no log entry can bring back are
// let go when the log merges or an apply is reconciled.
class DataStore
{
public:
    using RowId = RecordStore::RowId;
    static constexpr RowId NoRow = RecordStore::NoRow;

    enum class RowKind : quint8 { Live, Dead, Scratch };

    struct Level
    {
        RecordStore store;
        // The cells rows had before their logged modifications.
        CellVersions versions;
        // One row where a row's values before some of its changes are put
        // back together for whoever asks next.
        mutable RecordStore before;
        mutable quint32 rebuilds = 0;
        int parentLevel = -1;
        int parentField = -1;
        // A row's kind and its latest log entry (-1: none) live in its row
        // word, beside its values: an edit reaches one place in memory.
        RowKind kind(RowId row) const { return RowKind(store.rowWord(row) & 0xFFu); }
        void setKind(RowId row, RowKind kind) { store.setRowWord(row, (store.rowWord(row) & ~quint64(0xFF)) | quint64(kind)); }
        // A row deleted, or inserted and then undone: it keeps its place until
        // nothing can bring it back, and is noted so that letting go of the
        // places costs what died, not every row.
        void kill(RowId row)
        {
            setKind(row, RowKind::Dead);
            died.push_back(row);
        }
        // Rows that died since their places were last let go (a row may
        // repeat, or live again since).
        std::vector<RowId> died;
        int latestEntry(RowId row) const { return int(store.rowWord(row) >> 8) - 1; }
        void setLatestEntry(RowId row, int entry)
        {
            store.setRowWord(row, (quint64(qint64(entry) + 1) << 8) | (store.rowWord(row) & 0xFFu));
        }
        // Rows of each parent row (NoRow for the root level) in their natural order, dead ones included.
        std::unordered_map<RowId, RowSequence> children;
        // Bumped by every change a view of the level may have to follow.
        quint64 generation = 0;
        // The rows whose values alone changed at the generations after
        // journalBase, one a generation: a view that saw one of them catches
        // up by those rows instead of being built again.
        quint64 journalBase = 0;
        std::vector<RowId> journal;
        // Bumped when rows of the level are merged: a view then orders rows
        // of equal keys as a view built afresh would.
        quint64 merges = 0;
        void changed()
        {
            journalBase = ++generation;
            journal.clear();
        }
        // The arena's size when it last held no superseded text.
        qsizetype compactArenaSize = 0;
        // Whether the store has room for edit buffers beyond its loaded rows.
        bool bufferRoomMade = false;
    };

    // Where a row's values are: a row of a level's store or of its versions.
    struct RowValues
    {
        const RecordStore* store = nullptr;
        RowId row = NoRow;
        bool exists() const { return store != nullptr; }
    };

    // Adopts the packet's stores; every row is live and unchanged.
    explicit DataStore(DataPacket packet);

    int levelCount() const { return int(m_levels.size()); }
    Level& level(int index) { return m_levels[size_t(index)]; }
    const Level& level(int index) const { return m_levels[size_t(index)]; }
    RecordStore& store(int level) { return m_levels[size_t(level)].store; }
    const RecordStore& store(int level) const { return m_levels[size_t(level)].store; }
    // The level holding the rows of the nested-dataset column field of level.
    int childLevel(int level, int field) const;

    const RowSequence& rowsOf(int level, RowId parent) const;
    bool isLive(int level, RowId row) const { return m_levels[size_t(level)].kind(row) == RowKind::Live; }
    quint64 generation(int level) const { return m_levels[size_t(level)].generation; }
    quint64 merges(int level) const { return m_levels[size_t(level)].merges; }
    // The rows whose values alone changed since the level's generation was
    // since, in the order they changed (a row may repeat); none when anything
    // else changed since, or when since is too far back to tell.
    std::optional<std::span<const RowId>> rowsChangedSince(int level, quint64 since) const;

    // A row for an editing buffer, never part of the data.
    RowId newScratchRow(int level);
    // Room for count more rows of the level (and the buffers of a few cursors).
    void reserveRows(int level, int count);
    // Appends columns to a level (stored calculated fields the packet lacks).
    void addColumns(int level, const FieldDescs& columns);
    // Appends the rows of a further packet of the same provider.
    void appendPacket(const DataPacket& packet);
    // The same levels with no rows and an empty change log.
    DataStore emptyCopy() const;
    // The live rows as a packet (the Data property), nested levels included.
    DataPacket snapshot() const;
    // Whether the level holds a live row under any parent.
    bool hasLiveRows(int level) const;

    // Logged changes. The scratch row becomes the new row, placed before
    // `before` among its parent's rows (NoRow appends).
    void insertRow(int level, RowId scratch, RowId parent, RowId before);
    void modifyRow(int level, RowId row, RowId newValues);
    // The same for one cell of a field held in its slot (no text or bytes),
    // written in place: a value the field cannot hold raises with nothing changed.
    void modifyCell(int level, RowId row, int field, const Variant& value);
    // Deletes the row and, before it, every live row nested in it.
    void deleteRow(int level, RowId row);
    // Sets a value without logging it (stored calculated fields of a posted row).
    void touch(int level) { m_levels[size_t(level)].changed(); }
    // Notes a row whose values were set without logging them (the values the
    // server gave an applied row); views of the level follow that row alone.
    void rowValuesChanged(int level, RowId row);

    ChangeLog& log() { return m_log; }
    const ChangeLog& log() const { return m_log; }
    // Undoes the last change (with the cascade of a master's deletion).
    bool undoLastChange();
    // Undoes changes until the log is length entries long (a save point).
    void rollBackTo(int length);
    // Puts the row back as it was when the log last merged.
    void revertRow(int level, RowId row);
    // Accepts the row's changes logged before logLength (applied on the server).
    void mergeRow(int level, RowId row, int logLength);
    void mergeAll();
    // Forgets the places of deleted rows no log entry can bring back.
    void purgeDeadRows();
    // Lets go of what no pending change needs: the voided start of the log,
    // versions no entry refers to, superseded text (after an apply).
    void reclaim();
    // Accepts the rows inserted and deleted again before logLength: they never
    // travel, so no reply of the server will merge them.
    void mergeRowsThatNeverTravel(int logLength);

    TUpdateStatus updateStatus(int level, RowId row) const;
    // The values the row had when the log last merged: the row itself when
    // unchanged, none for a new row. Values put back together stay until the
    // next call of this or of valuesBefore.
    RowValues originalValues(int level, RowId row) const;
    // The values the row of a pending modification had just before it, the
    // same way.
    RowValues valuesBefore(int entry) const;
    // The first entry of the row's chain, -1 when the row is unchanged.
    int firstEntryOf(int level, RowId row) const;

private:
    RowId appendRow(int level, RowId parent, RowKind kind);
    void deleteRowAndDetails(int level, RowId row, bool cascaded);
    void undoEntry(const ChangeEntry& entry);
    // The row's values before its pending entries from the latest down to
    // until, in the level's before row.
    RowValues rebuiltBefore(int level, RowId row, int until) const;
    void compactVersions();
    void compactArenas();
    int logChange(int level, RowId row, ChangeKind kind, RowId previousVersion, bool cascaded);

    std::vector<Level> m_levels;
    ChangeLog m_log;
    static const RowSequence s_noRows;
};

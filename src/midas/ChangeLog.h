#pragma once

#include <QtGlobal>

#include <vector>

enum class ChangeKind : quint8 { Insert, Modify, Delete };

// One posted change. A modification keeps the cells it changed, as they were
// before it, in a version of its level, so undo writes them back; every entry
// of a row links to the row's previous entry, so the chain tells what the row
// was when the log last merged.
struct ChangeEntry
{
    int level = 0;
    quint32 row = 0;
    ChangeKind kind = ChangeKind::Insert;
    quint32 previousVersion = 0xFFFFFFFFu; // Modify: the version with the cells before this change
    qint32 previousEntry = -1;             // the row's entry before this one
    bool cascaded = false;                 // part of the deletion of its master row
    bool voided = false;                   // merged or reverted out of the log
};

// The one append-only change log of a root dataset and all its nested levels.
// Its length is a save point; voided entries keep later positions stable. A
// voided prefix is forgotten (its positions still count), so a log whose
// changes were applied costs no memory while its length stays.
class ChangeLog
{
public:
    int length() const { return m_forgotten + int(m_entries.size()); }
    // The first position whose entry is still held; earlier ones read as voided.
    int firstHeld() const { return m_forgotten; }
    // Changes the clerk made that are still pending (cascaded deletions of
    // detail rows count with their master).
    int changeCount() const { return m_changeCount; }
    const ChangeEntry& at(int index) const;
    // A partly merged row's first pending entry becomes the start of its chain.
    void startChainAt(int index) { held(index).previousEntry = -1; }
    // The version of a modification moved (its level's versions were compacted).
    void moveVersion(int index, quint32 version) { held(index).previousVersion = version; }

    int append(const ChangeEntry& entry);
    ChangeEntry takeLast();
    void voidEntry(int index);
    // Lets go of the voided entries at the start of the log.
    void forgetVoidedPrefix();
    // Empties the log and releases its memory.
    void clear();

private:
    ChangeEntry& held(int index) { return m_entries[size_t(index - m_forgotten)]; }

    std::vector<ChangeEntry> m_entries; // from position m_forgotten on
    int m_forgotten = 0;
    int m_changeCount = 0;
};

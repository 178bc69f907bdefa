#pragma once

#include <QtGlobal>

#include <vector>

enum class ChangeKind : quint8 { Insert, Modify, Delete };

// One posted change. A modification keeps the row's values from before it in
// a version row of the same level, so undo copies them back; every entry of a
// row links to the row's previous entry, so the first one tells what the row
// was when the log last merged.
struct ChangeEntry
{
    int level = 0;
    quint32 row = 0;
    ChangeKind kind = ChangeKind::Insert;
    quint32 previousVersion = 0xFFFFFFFFu; // Modify: the values before this change
    qint32 previousEntry = -1;             // the row's entry before this one
    bool cascaded = false;                 // part of the deletion of its master row
    bool voided = false;                   // merged or reverted out of the log
};

// The one append-only change log of a root dataset and all its nested levels.
// Its length is a save point; voided entries keep later positions stable.
class ChangeLog
{
public:
    int length() const { return int(m_entries.size()); }
    // Changes the clerk made that are still pending (cascaded deletions of
    // detail rows count with their master).
    int changeCount() const { return m_changeCount; }
    const ChangeEntry& at(int index) const { return m_entries[size_t(index)]; }
    // A partly merged row's first pending entry becomes the start of its chain.
    void startChainAt(int index) { m_entries[size_t(index)].previousEntry = -1; }

    int append(const ChangeEntry& entry);
    ChangeEntry takeLast();
    void voidEntry(int index);
    void clear();

private:
    std::vector<ChangeEntry> m_entries;
    int m_changeCount = 0;
};

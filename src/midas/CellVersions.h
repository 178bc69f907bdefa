#pragma once

#include "packet/RecordStore.h"

#include <string>
#include <vector>

// The values the cells a logged modification changed had before it, one
// version per modification: an edit of one cell of a wide row keeps that
// cell, not a copy of the row, so a pass writing a running balance into every
// row costs a few bytes a row instead of a second copy of the list.
class CellVersions
{
public:
    using RowId = RecordStore::RowId;

    // Keeps the cells of row that newValues (a row of the same store) changes;
    // the new version's id.
    quint32 keepChanged(const RecordStore& store, RowId row, RowId newValues);
    // The same for an edit of one cell held in its slot (no text), whose value
    // before it was wasNull or raw; unchanged, the version keeps nothing.
    quint32 keepCell(int field, bool wasNull, quint64 raw, bool changed);
    // Writes the version's cells back into row.
    void restore(quint32 version, RecordStore& store, RowId row) const;

    int count() const { return int(m_firstCell.size()); }
    // Keeps only the versions listed; each one's new id is its place in the list.
    void keepOnly(const std::vector<quint32>& versions);

private:
    // A kept cell: its field (NullCell set when it was null) and its raw
    // slot, or for text and bytes the place of its value in m_text.
    struct Cell
    {
        quint32 field = 0;
        quint32 length = 0;
        quint64 value = 0;
    };
    static constexpr quint32 NullCell = 0x80000000u;

    int endOf(quint32 version) const
    {
        return version + 1 < m_firstCell.size() ? int(m_firstCell[version + 1]) : int(m_cells.size());
    }

    std::vector<quint32> m_firstCell; // per version, its first cell in m_cells
    std::vector<Cell> m_cells;
    std::string m_text;
};

/*
 * Stores the old values of the cells each modification changed, in three flat arrays: m_firstCell
 * says where a version starts in m_cells, and m_text holds the bytes of text cells. keepChanged
 * and keepCell append a version, restore writes one back into a row, and keepOnly rebuilds the
 * arrays with fewer versions. A version ends where the next one starts, so new ones can only be
 * added at the end.
 */
#include "midas/CellVersions.h"

namespace CellVersionsUnit {

// keepChanged and restore must agree on this test: it decides whether a cell's value is an offset
// into m_text or a raw slot.
bool holdsText(TFieldType type)
{
    return IsStringFieldType(type) || type == ftBytes || type == ftVarBytes || IsBlobFieldType(type);
}

} // namespace CellVersionsUnit

quint32 CellVersions::keepChanged(const RecordStore& store, RowId row, RowId newValues)
{
    const quint32 version = quint32(m_firstCell.size());
    m_firstCell.push_back(quint32(m_cells.size()));
    for (int f = 0; f < store.fieldCount(); ++f) {
        // An edit writes a few cells of a row: the others are told unchanged
        // by their null bits and slots alone, without reading any text.
        const bool wasNull = store.isNull(row, f);
        if (wasNull == store.isNull(newValues, f) && (wasNull || store.slot(row, f) == store.slot(newValues, f)))
            continue;
        // Slots may differ while the values are equal, so this comparison has the last word.
        if (store.sameValue(row, newValues, f))
            continue;
        Cell cell;
        cell.field = quint32(f);
        if (store.isNull(row, f)) {
            cell.field |= NullCell;
        } else if (CellVersionsUnit::holdsText(store.field(f).type)) {
            const std::string_view bytes = store.bytesView(row, f);
            // An empty value points at the start, which every compaction keeps.
            cell.value = bytes.empty() ? 0 : m_text.size();
            cell.length = quint32(bytes.size());
            m_text.append(bytes);
        } else {
            cell.value = store.slot(row, f);
        }
        m_cells.push_back(cell);
    }
    return version;
}

// An edit that changed nothing still takes a version number; it has no cells, so restoring it
// writes nothing.
quint32 CellVersions::keepCell(int field, bool wasNull, quint64 raw, bool changed)
{
    const quint32 version = quint32(m_firstCell.size());
    m_firstCell.push_back(quint32(m_cells.size()));
    if (changed)
        m_cells.push_back(Cell{quint32(field) | (wasNull ? NullCell : 0u), 0, wasNull ? 0 : raw});
    return version;
}

void CellVersions::restore(quint32 version, RecordStore& store, RowId row) const
{
    for (int c = int(m_firstCell[version]); c < endOf(version); ++c) {
        const Cell& cell = m_cells[size_t(c)];
        // The top bit marks null and the rest is the field: 0x80000003 is field 3, null before the
        // change.
        const int field = int(cell.field & ~NullCell);
        if (cell.field & NullCell)
            store.setNull(row, field);
        else if (CellVersionsUnit::holdsText(store.field(field).type))
            store.setBytes(row, field, std::string_view(m_text).substr(size_t(cell.value), cell.length));
        else
            store.setSlot(row, field, cell.value);
    }
}

void CellVersions::keepOnly(const std::vector<quint32>& versions)
{
    std::vector<quint32> firstCell;
    std::vector<Cell> cells;
    std::string text;
    firstCell.reserve(versions.size());
    // Kept versions are numbered anew: of the list 2, 5 version 2 becomes 0 and 5 becomes 1, so
    // ids held elsewhere have to be moved to match.
    for (quint32 version : versions) {
        firstCell.push_back(quint32(cells.size()));
        for (int c = int(m_firstCell[version]); c < endOf(version); ++c) {
            Cell cell = m_cells[size_t(c)];
            // Only text with bytes has an offset to move; a slot, a null or an empty text keeps
            // its value.
            if (cell.length > 0) {
                const size_t from = size_t(cell.value);
                cell.value = text.size();
                text.append(m_text, from, cell.length);
            }
            cells.push_back(cell);
        }
    }
    // Swapped, not moved: what the dropped versions held goes with the old buffers.
    m_firstCell.swap(firstCell);
    m_cells.swap(cells);
    m_text.swap(text);
}

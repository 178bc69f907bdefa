#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "packet/FieldDesc.h"
#include "common/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

// The rows of one nesting level: fixed 8-byte slots per row from the field
// definitions, a null bitmap, and text and binary values as offset and length
// into one byte arena (texts in UTF-8). Row ids are stable and never reused;
// which rows are live is the dataset's business, not the store's. Typed
// accessors allocate nothing; a Variant or QString is made only when asked for.
// A row's null bits, its slots and one word its owner keeps for it (a dataset:
// the row's state and latest change) lie together, so that reaching a row
// anywhere in a large store costs one trip to memory, not one per array.
class RecordStore
{
public:
    using RowId = quint32;
    static constexpr RowId NoRow = 0xFFFFFFFFu;

    explicit RecordStore(FieldDescs fields = {});

    const FieldDescs& fields() const { return m_fields; }
    const FieldDesc& field(int index) const { return m_fields[index]; }
    int fieldCount() const { return int(m_fields.size()); }
    // Case-insensitive; -1 when absent.
    int indexOf(QStringView name) const;

    int rowCount() const { return m_rowCount; }
    void reserve(int rows, qsizetype arenaBytes = 0);
    // A new row with every cell null.
    RowId appendRow(RowId parent = NoRow);
    // A new row holding the values and parent of source.
    RowId duplicateRow(RowId source);
    // Copies every cell of from into to (rows of this store).
    void copyValues(RowId from, RowId to);
    RowId parent(RowId row) const { return m_parents.empty() ? NoRow : m_parents[row]; }
    void setParent(RowId row, RowId parent);

    bool isNull(RowId row, int field) const
    {
        return (m_cells[rowStart(row) + size_t(field) / 64] >> (field % 64)) & 1u;
    }
    void setNull(RowId row, int field);

    // Integers, booleans (0/1), auto-increments.
    qint64 intValue(RowId row, int field) const { return qint64(slot(row, field)); }
    void setInt(RowId row, int field, qint64 value);
    bool boolValue(RowId row, int field) const { return slot(row, field) != 0; }
    void setBool(RowId row, int field, bool value) { setInt(row, field, value ? 1 : 0); }
    double floatValue(RowId row, int field) const;
    void setFloat(RowId row, int field, double value);
    // Currency and BCD: the raw ten-thousandths.
    Currency currencyValue(RowId row, int field) const { return Currency::fromRaw(qint64(slot(row, field))); }
    void setCurrency(RowId row, int field, Currency value) { setInt(row, field, value.raw()); }
    // Dates and times: whole milliseconds since 1899-12-30.
    qint64 msecsValue(RowId row, int field) const { return qint64(slot(row, field)); }
    TDateTime dateTimeValue(RowId row, int field) const { return TDateTime::fromMSecs(msecsValue(row, field)); }
    void setMSecs(RowId row, int field, qint64 msecs) { setInt(row, field, msecs); }
    void setDateTime(RowId row, int field, TDateTime value) { setInt(row, field, value.toMSecs()); }
    // Text (UTF-8) and binary cells; a view stays valid until the next write to the store.
    std::string_view bytesView(RowId row, int field) const;
    QString stringValue(RowId row, int field) const;
    void setBytes(RowId row, int field, std::string_view bytes);
    void setString(RowId row, int field, QStringView text);

    // The cell as a Variant of its field's kind (Null when null; nested
    // dataset cells are Unassigned).
    Variant value(RowId row, int field) const;
    // Converts value to the field's kind; Null and Unassigned clear the cell.
    // Raises EDatabaseError naming the field when the value does not fit.
    void setValue(RowId row, int field, const Variant& value);
    bool sameValue(RowId a, RowId b, int field) const;

    // The owner's word of a row, 0 for a new row; values copied between rows leave it.
    quint64 rowWord(RowId row) const { return m_cells[rowStart(row) + size_t(m_nullWords)]; }
    void setRowWord(RowId row, quint64 word) { m_cells[rowStart(row) + size_t(m_nullWords)] = word; }

    // The raw slot, for codecs: integer, raw currency, msecs or double bits.
    quint64 slot(RowId row, int field) const { return m_cells[rowStart(row) + m_slotOffset + size_t(field)]; }
    void setSlot(RowId row, int field, quint64 raw);

    // Start fetching a row's slots, or the text its slots point to (once the
    // slots are near): a walk in a sorted order reaches rows anywhere in memory.
    void prefetchRow(RowId row) const
    {
        const quint64* start = m_cells.data() + rowStart(row);
        __builtin_prefetch(start);
        __builtin_prefetch(start + m_rowWords - 1);
    }
    void prefetchText(RowId row) const;

    qsizetype arenaSize() const { return qsizetype(m_arena.size()); }
    // Drops arena bytes no cell refers to any more.
    void compact();

private:
    size_t rowStart(RowId row) const { return size_t(row) * m_rowWords; }
    quint64& slotRef(RowId row, int field) { return m_cells[rowStart(row) + m_slotOffset + size_t(field)]; }
    quint64& nullWord(RowId row, int field) { return m_cells[rowStart(row) + size_t(field) / 64]; }
    void clearNull(RowId row, int field);
    bool isArenaField(int field) const { return m_arenaField[size_t(field)]; }

    FieldDescs m_fields;
    int m_fieldCount = 0;
    int m_nullWords = 1;
    size_t m_slotOffset = 2;  // null words and the row word
    size_t m_rowWords = 2;    // per row: null words, row word, slots
    int m_rowCount = 0;
    std::vector<quint64> m_cells;
    std::vector<RowId> m_parents;
    std::vector<bool> m_arenaField;
    std::vector<quint32> m_nameKeys; // FieldNameKey of each field's name
    std::string m_arena;
    std::vector<std::string> m_large; // cells too long for the 24-bit length of a slot
};

#pragma once

#include "common/QntrAssert.h"
#include "packet/FieldDesc.h"
#include "packet/PacketCells.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>
#include <string_view>
#include <vector>

// Writes the rows of a packet of one level as they are read, with no store in
// between: the bytes are those encodePacket gives for the same rows. Each row
// gives its cells in field order; a cell not given is null.
class PacketRowWriter
{
public:
    // head: encodePacketHead of the same fields.
    PacketRowWriter(const FieldDescs& fields, QByteArrayView head);

    void beginRow();
    // The 8-byte value a RecordStore slot holds for the field's cell
    // (integer, raw currency, milliseconds or a double's bits).
    void slot(int field, quint64 raw)
    {
        skipTo(field);
        const CellKind kind = m_kinds[size_t(field)];
        QNTR_ASSERT(kind != CellKind::Bytes, "a text or binary cell written as a number");
        if (kind == CellKind::None)
            markNull(field);
        else
            m_used = size_t(WriteSlotCellAt(room(MaxSlotCellBytes), kind, raw) - m_data);
    }
    // A text (UTF-8) or binary cell.
    void bytes(int field, std::string_view value)
    {
        skipTo(field);
        QNTR_ASSERT(m_kinds[size_t(field)] == CellKind::Bytes, "a number written as text");
        m_textBytes += value.size();
        char* out = WriteVarintAt(room(MaxVarintBytes + value.size()), value.size());
        std::memcpy(out, value.data(), value.size());
        m_used = size_t(out - m_data) + value.size();
    }
    void null(int field)
    {
        skipTo(field);
        markNull(field);
    }
    int rowCount() const { return m_rowCount; }

    // The packet, in the bytes the rows were written to.
    QByteArray finish();

private:
    // Fields passed over are null.
    void skipTo(int field)
    {
        if (field == m_nextField) {
            ++m_nextField;
            return;
        }
        skipToLater(field);
    }
    void skipToLater(int field);
    void markNull(int field) { m_data[m_bitmapAt + size_t(field / 8)] |= char(1 << (field % 8)); }
    // Where the next bytes go, with room for at least count of them: cells
    // are written in place, not appended piece by piece.
    char* room(size_t count)
    {
        if (m_capacity - m_used < count)
            grow(count);
        return m_data + m_used;
    }
    void grow(size_t count);

    std::vector<CellKind> m_kinds;
    int m_bitmapBytes = 1;
    int m_rowCount = 0;
    quint64 m_textBytes = 0;
    size_t m_bitmapAt = 0;
    int m_nextField = 0;
    QByteArray m_head;
    // The head and the two counts go in front of the rows once the counts are
    // known, so the rows are never copied into the packet. The rows start at
    // m_rowsAt; written bytes end at m_used, the rest up to m_capacity is room.
    QByteArray m_rows;
    char* m_data = nullptr;
    size_t m_capacity = 0;
    size_t m_rowsAt = 0;
    size_t m_used = 0;
};

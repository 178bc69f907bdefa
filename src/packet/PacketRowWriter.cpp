/*
 * Builds a packet of one level row by row in a single buffer, with a gap at its front for the head
 * and the counts. beginRow closes the row before it and clears a new bitmap; finish closes the
 * last row, fills the gap and gives the buffer away, so nothing may be written after it.
 */
#include "packet/PacketRowWriter.h"

#include <algorithm>

PacketRowWriter::PacketRowWriter(const FieldDescs& fields, QByteArrayView head)
    : m_bitmapBytes(NullBitmapBytes(int(fields.size())))
    , m_head(head.toByteArray())
{
    m_kinds.reserve(size_t(fields.size()));
    for (const FieldDesc& field : fields)
        m_kinds.push_back(CellKindOf(field.type));
    // The gap fits both counts at their longest.
    m_rowsAt = size_t(m_head.size()) + 2 * MaxVarintBytes;
    m_used = m_rowsAt;
    grow(4096);
}

void PacketRowWriter::beginRow()
{
    skipToLater(int(m_kinds.size()));
    ++m_rowCount;
    m_bitmapAt = m_used;
    std::memset(room(size_t(m_bitmapBytes)), 0, size_t(m_bitmapBytes));
    m_used += size_t(m_bitmapBytes);
    m_nextField = 0;
}

void PacketRowWriter::grow(size_t count)
{
    // Growing reallocates: a large block's pages move to the new address
    // instead of being copied and touched again, and the room is not cleared.
    m_rows.resize(qsizetype(std::max(m_capacity * 2, m_used + count)));
    m_data = m_rows.data();
    m_capacity = size_t(m_rows.size());
}

void PacketRowWriter::skipToLater(int field)
{
    if (m_rowCount == 0)
        return;
    // Going back would leave a cell's bytes out of field order, where the decoder would misread
    // them.
    QNTR_ASSERT(field >= m_nextField, "a packet row's cells come in field order");
    for (int f = m_nextField; f < field; ++f)
        markNull(f);
    m_nextField = field + 1;
}

QByteArray PacketRowWriter::finish()
{
    skipToLater(int(m_kinds.size()));
    char counts[2 * MaxVarintBytes];
    const char* countsEnd = WriteVarintAt(WriteVarintAt(counts, quint64(m_rowCount)), m_textBytes);
    const size_t countsSize = size_t(countsEnd - counts);
    // Head and counts end exactly where the rows begin; the unused part of the gap stays in front.
    const size_t start = m_rowsAt - countsSize - size_t(m_head.size());
    std::memcpy(m_data + start, m_head.constData(), size_t(m_head.size()));
    std::memcpy(m_data + start + size_t(m_head.size()), counts, countsSize);
    QByteArray packet = std::move(m_rows);
    m_data = nullptr;
    m_capacity = 0;
    packet.truncate(qsizetype(m_used));
    // Dropping the unused front moves where the data starts; nothing is copied.
    packet.remove(0, qsizetype(start));
    return packet;
}

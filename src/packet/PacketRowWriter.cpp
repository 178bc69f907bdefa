#include "packet/PacketRowWriter.h"

#include <algorithm>

PacketRowWriter::PacketRowWriter(const FieldDescs& fields)
    : m_bitmapBytes(NullBitmapBytes(int(fields.size())))
{
    m_kinds.reserve(size_t(fields.size()));
    for (const FieldDesc& field : fields)
        m_kinds.push_back(CellKindOf(field.type));
    m_rows.resize(4096);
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
    m_rows.resize(std::max(m_rows.size() * 2, m_used + count));
}

void PacketRowWriter::skipToLater(int field)
{
    if (m_rowCount == 0)
        return;
    QNTR_ASSERT(field >= m_nextField, "a packet row's cells come in field order");
    for (int f = m_nextField; f < field; ++f)
        markNull(f);
    m_nextField = field + 1;
}

QByteArray PacketRowWriter::finish(QByteArrayView head)
{
    skipToLater(int(m_kinds.size()));
    QByteArray packet;
    packet.reserve(head.size() + 2 * MaxVarintBytes + qsizetype(m_used));
    packet.append(head);
    WireWriter out(packet);
    out.varint(quint64(m_rowCount));
    out.varint(m_textBytes);
    out.raw(std::string_view(m_rows.data(), m_used));
    return packet;
}

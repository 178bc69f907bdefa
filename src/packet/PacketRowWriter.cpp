#include "packet/PacketRowWriter.h"

#include "common/QntrAssert.h"

PacketRowWriter::PacketRowWriter(const FieldDescs& fields)
    : m_bitmapBytes(NullBitmapBytes(int(fields.size())))
{
    m_kinds.reserve(size_t(fields.size()));
    for (const FieldDesc& field : fields)
        m_kinds.push_back(CellKindOf(field.type));
    m_rows.reserve(4096);
}

void PacketRowWriter::beginRow()
{
    skipTo(int(m_kinds.size()));
    ++m_rowCount;
    m_bitmapAt = qsizetype(m_rows.size());
    m_rows.append(size_t(m_bitmapBytes), '\0');
    m_nextField = 0;
}

// Fields passed over are null.
void PacketRowWriter::skipTo(int field)
{
    if (m_rowCount == 0)
        return;
    QNTR_ASSERT(field >= m_nextField, "a packet row's cells come in field order");
    for (int f = m_nextField; f < field; ++f)
        m_rows[size_t(m_bitmapAt) + f / 8] |= char(1 << (f % 8));
    m_nextField = field + 1;
}

void PacketRowWriter::slot(int field, quint64 raw)
{
    skipTo(field);
    const CellKind kind = m_kinds[size_t(field)];
    QNTR_ASSERT(kind != CellKind::Bytes, "a text or binary cell written as a number");
    if (kind == CellKind::None) {
        m_rows[size_t(m_bitmapAt) + field / 8] |= char(1 << (field % 8));
        return;
    }
    WriteSlotCell(m_out, kind, raw);
}

void PacketRowWriter::bytes(int field, std::string_view value)
{
    skipTo(field);
    QNTR_ASSERT(m_kinds[size_t(field)] == CellKind::Bytes, "a number written as text");
    m_textBytes += value.size();
    m_out.bytes(value);
}

void PacketRowWriter::null(int field)
{
    skipTo(field);
    m_rows[size_t(m_bitmapAt) + field / 8] |= char(1 << (field % 8));
}

QByteArray PacketRowWriter::finish(QByteArrayView head)
{
    skipTo(int(m_kinds.size()));
    QByteArray packet;
    packet.reserve(head.size() + 20 + qsizetype(m_rows.size()));
    packet.append(head);
    WireWriter out(packet);
    out.varint(quint64(m_rowCount));
    out.varint(m_textBytes);
    out.raw(m_rows);
    return packet;
}

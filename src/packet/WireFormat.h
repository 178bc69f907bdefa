#pragma once

#include "packet/PacketError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <string>
#include <string_view>

// The primitives both binary forms share: unsigned LEB128 varints, zigzag for
// signed integers, little-endian IEEE doubles and length-prefixed bytes.

constexpr int MaxVarintBytes = 10;

// A varint at out, which has room for MaxVarintBytes; returns where it ends.
inline char* WriteVarintAt(char* out, quint64 value)
{
    while (value >= 0x80) {
        *out++ = char(value | 0x80);
        value >>= 7;
    }
    *out++ = char(value);
    return out;
}

inline quint64 ZigzagOf(qint64 value) { return (quint64(value) << 1) ^ quint64(value >> 63); }

// The 8 bytes of a double's bits, little-endian.
inline char* WriteRaw64At(char* out, quint64 bits)
{
    for (int i = 0; i < 8; ++i)
        *out++ = char(bits >> (8 * i));
    return out;
}

template <class Bytes>
class WireWriterOf
{
public:
    explicit WireWriterOf(Bytes& out) : m_out(out) {}

    void byte(quint8 value) { m_out.push_back(char(value)); }
    void raw(std::string_view bytes) { append(bytes.data(), qsizetype(bytes.size())); }
    void varint(quint64 value)
    {
        char buffer[MaxVarintBytes];
        append(buffer, WriteVarintAt(buffer, value) - buffer);
    }
    void signedVarint(qint64 value) { varint(ZigzagOf(value)); }
    void float64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        raw64(bits);
    }
    void raw64(quint64 bits)
    {
        char buffer[8];
        append(buffer, WriteRaw64At(buffer, bits) - buffer);
    }
    void bytes(std::string_view value)
    {
        varint(value.size());
        raw(value);
    }
    void text(const QString& value)
    {
        // Most texts are ASCII, a byte a character: they go straight in, and
        // only the others through a conversion of their own.
        const qsizetype start = m_out.size();
        const qsizetype length = value.size();
        varint(quint64(length));
        const qsizetype at = m_out.size();
        m_out.resize(at + length);
        char* out = m_out.data() + at;
        const QChar* chars = value.constData();
        for (qsizetype i = 0; i < length; ++i) {
            if (chars[i].unicode() >= 0x80) {
                m_out.resize(start);
                const QByteArray utf8 = value.toUtf8();
                bytes(std::string_view(utf8.constData(), size_t(utf8.size())));
                return;
            }
            out[i] = char(chars[i].unicode());
        }
    }

private:
    // QByteArray::append goes through the general insert; a packet is
    // written in many small pieces, so grow (geometrically) and copy.
    void append(const char* data, qsizetype length)
    {
        if (length == 0)
            return;
        const qsizetype at = m_out.size();
        m_out.resize(at + length);
        std::memcpy(m_out.data() + at, data, size_t(length));
    }

    Bytes& m_out;
};

using WireWriter = WireWriterOf<QByteArray>;

// Reads what WireWriter wrote. Every length is checked against the bytes that
// remain before anything is taken or allocated; running out raises the
// truncation message, a malformed number the corruption message.
class WireReader
{
public:
    WireReader(QByteArrayView data, QString truncatedMessage, QString corruptMessage)
        : m_pos(reinterpret_cast<const quint8*>(data.data()))
        , m_end(m_pos + data.size())
        , m_truncatedMessage(std::move(truncatedMessage))
        , m_corruptMessage(std::move(corruptMessage))
    {
    }

    quint64 remaining() const { return quint64(m_end - m_pos); }
    bool atEnd() const { return m_pos == m_end; }

    quint8 byte()
    {
        if (m_pos == m_end)
            truncated();
        return *m_pos++;
    }
    quint64 varint()
    {
        if (m_pos != m_end && *m_pos < 0x80)
            return *m_pos++;
        return varintSlow();
    }
    qint64 signedVarint()
    {
        const quint64 zigzag = varint();
        return qint64(zigzag >> 1) ^ -qint64(zigzag & 1);
    }
    double float64()
    {
        const std::string_view bits = take(8);
        quint64 value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | quint8(bits[size_t(i)]);
        double result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }
    std::string_view take(quint64 count)
    {
        if (count > remaining())
            truncated();
        const std::string_view result(reinterpret_cast<const char*>(m_pos), size_t(count));
        m_pos += count;
        return result;
    }
    std::string_view bytes() { return take(varint()); }
    QString text()
    {
        const std::string_view utf8 = bytes();
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    // A count of items that each take at least minimumBytes. Beyond the limit
    // it is corrupt; beyond what the remaining input can hold, the input was
    // cut short. Either way nothing is allocated for it.
    quint64 count(quint64 minimumBytes, quint64 limit)
    {
        const quint64 value = varint();
        if (value > limit)
            corrupt();
        if (minimumBytes > 0 && value > remaining() / minimumBytes)
            truncated();
        return value;
    }

    [[noreturn]] void truncated() const { throw EPacketError(m_truncatedMessage); }
    [[noreturn]] void corrupt() const { throw EPacketError(m_corruptMessage); }

private:
    quint64 varintSlow()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 part = byte();
            // The tenth byte may only carry the top bit of the value.
            if (shift == 63 && part > 1)
                corrupt();
            value |= quint64(part & 0x7F) << shift;
            if ((part & 0x80) == 0)
                return value;
        }
        corrupt();
    }

    const quint8* m_pos;
    const quint8* m_end;
    QString m_truncatedMessage;
    QString m_corruptMessage;
};

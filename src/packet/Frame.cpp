#include "packet/Frame.h"

#include "common/ZlibHelpers.h"

#include <QString>

#include <algorithm>

namespace FrameUnit {

constexpr char Magic0 = 'Q';
constexpr char Magic1 = 'N';
// Fast levels keep the server's CPU for the queries; the gain of higher ones
// on data packets is small.
constexpr int CompressionLevel = 1;

void putUInt32(char* out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (8 * i));
}

quint32 getUInt32(const char* in)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(in[i]);
    return value;
}

[[noreturn]] void raiseDamaged()
{
    throw EFrameError(QStringLiteral("Se recibió una trama dañada del otro extremo de la conexión."));
}

[[noreturn]] void raiseTooLarge(qint64 limit)
{
    throw EFrameError(QStringLiteral("El mensaje supera el tamaño máximo permitido (%1 bytes).").arg(limit));
}

void appendFrame(QByteArray& out, quint32 messageId, quint8 flags, QByteArrayView payload,
                 qint64 dataLength)
{
    char header[FrameHeaderSize];
    header[0] = Magic0;
    header[1] = Magic1;
    header[2] = char(FrameVersion);
    header[3] = char(flags);
    putUInt32(header + 4, messageId);
    putUInt32(header + 8, quint32(payload.size()));
    putUInt32(header + 12, quint32(dataLength));
    out.append(header, FrameHeaderSize);
    out.append(payload);
}

} // namespace FrameUnit

QByteArray encodeFrames(quint32 messageId, QByteArrayView message, bool compress, qint64 maxMessageSize)
{
    using namespace FrameUnit;
    if (message.size() > maxMessageSize)
        raiseTooLarge(maxMessageSize);
    QByteArray out;
    out.reserve(message.size() + FrameHeaderSize * (message.size() / MaxFrameData + 1));
    qint64 offset = 0;
    do {
        const qint64 length = std::min<qint64>(MaxFrameData, message.size() - offset);
        const QByteArrayView chunk = message.sliced(offset, length);
        offset += length;
        const quint8 continued = offset < message.size() ? FrameContinued : 0;
        if (compress && length >= MinCompressedFrame) {
            const QByteArray deflated = DeflateBytes(chunk.toByteArray(), ZlibFormat::Raw, CompressionLevel);
            if (deflated.size() < length) {
                appendFrame(out, messageId, FrameCompressed | continued, deflated, length);
                continue;
            }
        }
        appendFrame(out, messageId, continued, chunk, length);
    } while (offset < message.size());
    return out;
}

FrameDecoder::FrameDecoder(qint64 maxMessageSize) : m_maxMessageSize(maxMessageSize) {}

void FrameDecoder::feed(QByteArrayView bytes)
{
    m_pending.append(bytes);
    for (;;) {
        if (!m_haveHeader) {
            if (m_pending.size() < FrameHeaderSize)
                return;
            parseHeader();
        }
        if (m_pending.size() < m_payloadLength)
            return;
        finishFrame();
    }
}

void FrameDecoder::parseHeader()
{
    using namespace FrameUnit;
    const char* header = m_pending.constData();
    if (header[0] != Magic0 || header[1] != Magic1)
        throw EFrameError(QStringLiteral("Los datos recibidos no pertenecen al protocolo del servidor de "
                                         "aplicaciones."));
    if (quint8(header[2]) != FrameVersion)
        throw EFrameError(QStringLiteral("Versión de trama no admitida (%1).").arg(quint8(header[2])));
    m_flags = quint8(header[3]);
    m_frameId = getUInt32(header + 4);
    m_payloadLength = getUInt32(header + 8);
    m_dataLength = getUInt32(header + 12);
    if ((m_flags & ~(FrameCompressed | FrameContinued)) != 0)
        raiseDamaged();
    if (m_payloadLength > MaxFrameData || m_dataLength > MaxFrameData)
        throw EFrameError(QStringLiteral("La trama recibida supera el tamaño máximo permitido."));
    const bool compressed = (m_flags & FrameCompressed) != 0;
    // A deflate stream is never empty, and stored data has its own length.
    if (compressed ? m_payloadLength == 0 : m_payloadLength != m_dataLength)
        raiseDamaged();
    // An empty continued frame carries nothing but keeps a message open.
    if ((m_flags & FrameContinued) && m_dataLength == 0)
        raiseDamaged();
    if (m_inMessage && m_frameId != m_current.id)
        raiseDamaged();
    const qint64 received = m_inMessage ? m_current.data.size() : 0;
    if (received + m_dataLength > m_maxMessageSize)
        raiseTooLarge(m_maxMessageSize);
    m_pending.remove(0, FrameHeaderSize);
    m_haveHeader = true;
}

void FrameDecoder::finishFrame()
{
    using namespace FrameUnit;
    if (!m_inMessage) {
        m_current = FrameMessage{m_frameId, {}};
        m_inMessage = true;
    }
    if (m_flags & FrameCompressed) {
        QByteArray data;
        try {
            // Bounded by the declared length: a small frame that would expand
            // far beyond it is refused after at most that many bytes.
            data = InflateBytes(m_pending.left(m_payloadLength), ZlibFormat::Raw, m_dataLength);
        } catch (const ECompressionError& error) {
            throw EFrameError(error.message());
        }
        if (data.size() != m_dataLength)
            raiseDamaged();
        m_current.data.reserve(m_current.data.size() + m_dataLength);
        m_current.data.append(data);
    } else {
        m_current.data.reserve(m_current.data.size() + m_dataLength);
        m_current.data.append(m_pending.constData(), m_payloadLength);
    }
    m_pending.remove(0, m_payloadLength);
    // Removing from the front keeps the capacity of a whole frame.
    if (m_pending.isEmpty())
        m_pending = QByteArray();
    m_haveHeader = false;
    if (!(m_flags & FrameContinued)) {
        m_ready.push_back(std::move(m_current));
        m_current = FrameMessage{};
        m_inMessage = false;
    }
}

std::optional<FrameMessage> FrameDecoder::takeMessage()
{
    if (m_ready.empty())
        return std::nullopt;
    FrameMessage message = std::move(m_ready.front());
    m_ready.pop_front();
    return message;
}

qint64 FrameDecoder::bytesWanted() const
{
    if (!m_haveHeader)
        return FrameHeaderSize - m_pending.size();
    return m_payloadLength - m_pending.size();
}

qint64 FrameDecoder::bytesCommitted() const
{
    qint64 total = 0;
    for (const FrameMessage& message : m_ready)
        total += message.data.size();
    // Growing the message copies what it holds; the frame's payload and its
    // inflated data exist side by side for a moment.
    total += 2 * m_current.data.size();
    total += m_haveHeader ? m_payloadLength + m_dataLength : FrameHeaderSize;
    return total;
}

bool FrameDecoder::isPartial() const
{
    return m_haveHeader || m_inMessage || !m_pending.isEmpty();
}

/*
 * Cuts messages into frames and puts them together again. On the sending side the total size is
 * checked first, then a cursor walks the message's pieces and each frame goes out as a header
 * followed by its payload. On the receiving side the decoder alternates between two states,
 * filling a header and filling a payload; a finished frame extends the current message, and the
 * last frame of a message moves it to the ready queue. room() and received() work as a pair: write
 * at most bytesWanted() bytes at room(), then report them.
 */
#include "packet/Frame.h"

#include "common/QntrAssert.h"
#include "common/ZlibHelpers.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace FrameUnit {

constexpr char Magic0 = 'Q';
constexpr char Magic1 = 'N';
// Fast levels keep the server's CPU for the queries; the gain of higher ones
// on data packets is small.
constexpr int CompressionLevel = 1;

// Writes the lowest byte first whatever the host's byte order: 1024 becomes 00 04 00 00.
void putUInt32(char* out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (8 * i));
}

quint32 getUInt32(const char* in)
{
    quint32 value = 0;
    // The cast to quint8 matters where char is signed: a byte of 0x80 or more would otherwise
    // extend its sign over the bytes already gathered.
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

QByteArray frameHeader(quint32 messageId, quint8 flags, qint64 payloadLength, qint64 dataLength)
{
    QByteArray header(FrameHeaderSize, Qt::Uninitialized);
    char* out = header.data();
    out[0] = Magic0;
    out[1] = Magic1;
    out[2] = char(FrameVersion);
    out[3] = char(flags);
    putUInt32(out + 4, messageId);
    putUInt32(out + 8, quint32(payloadLength));
    putUInt32(out + 12, quint32(dataLength));
    return header;
}

// Walks the pieces of a message a frame's length at a time.
class PieceCursor
{
public:
    // Keeps only views, so the pieces and their bytes must outlive the cursor.
    explicit PieceCursor(std::span<const QByteArrayView> pieces) : m_pieces(pieces) {}

    // Hands the next length bytes to write, a slice of a piece at a time.
    void pass(qint64 length, const std::function<void(QByteArrayView)>& write)
    {
        // The lengths asked for must not add up to more than the pieces hold, because the index is
        // not checked here; writeFrames takes them from the summed size.
        while (length > 0) {
            const QByteArrayView piece = m_pieces[m_piece];
            // With pieces of 10 and 5 bytes, a length of 12 writes 10, then 2, and leaves the
            // offset at 2 in the second piece. An empty piece gives a step of 0: nothing is
            // written, but the cursor still moves past it.
            const qint64 step = std::min(length, piece.size() - m_offset);
            if (step > 0)
                write(piece.sliced(m_offset, step));
            length -= step;
            m_offset += step;
            if (m_offset == piece.size()) {
                ++m_piece;
                m_offset = 0;
            }
        }
    }

    QByteArray gather(qint64 length)
    {
        QByteArray bytes;
        bytes.reserve(length);
        pass(length, [&bytes](QByteArrayView slice) { bytes.append(slice); });
        return bytes;
    }

private:
    std::span<const QByteArrayView> m_pieces;
    size_t m_piece = 0;
    qint64 m_offset = 0;
};

} // namespace FrameUnit

QByteArray encodeFrames(quint32 messageId, QByteArrayView message, bool compress, qint64 maxMessageSize)
{
    QByteArray out;
    // An oversized message is about to be refused by writeFrames, so nothing is reserved for it.
    // The reservation covers every header and the data uncompressed, which compression can only
    // reduce.
    if (message.size() <= maxMessageSize)
        out.reserve(message.size() + FrameHeaderSize * (message.size() / MaxFrameData + 1));
    writeFrames(messageId, {&message, 1}, compress, maxMessageSize, [&out](QByteArrayView bytes) { out.append(bytes); });
    return out;
}

void writeFrames(quint32 messageId, std::span<const QByteArrayView> message, bool compress, qint64 maxMessageSize,
                 const std::function<void(QByteArrayView)>& write)
{
    using namespace FrameUnit;
    qint64 size = 0;
    for (const QByteArrayView piece : message)
        size += piece.size();
    if (size > maxMessageSize)
        raiseTooLarge(maxMessageSize);
    PieceCursor cursor(message);
    qint64 offset = 0;
    // The body runs once even for an empty message, which travels as a single header with both
    // lengths 0.
    do {
        const qint64 length = std::min<qint64>(MaxFrameData, size - offset);
        offset += length;
        // The offset already counts this frame, so the flag is set only if bytes remain: 40 MiB
        // goes as 16, 16 and 8, with the first two continued.
        const quint8 continued = offset < size ? FrameContinued : 0;
        if (compress && length >= MinCompressedFrame) {
            const QByteArray chunk = cursor.gather(length);
            const QByteArray deflated = DeflateBytes(chunk, ZlibFormat::Raw, CompressionLevel);
            // Sending the deflated form only when it is strictly smaller also keeps the payload
            // within MaxFrameData, which the decoder insists on.
            const bool shrinks = deflated.size() < length;
            const QByteArray& payload = shrinks ? deflated : chunk;
            write(frameHeader(messageId, (shrinks ? FrameCompressed : 0) | continued, payload.size(), length));
            write(payload);
            // In a do-while, continue goes to the condition, so the loop still ends after the last
            // frame.
            continue;
        }
        write(frameHeader(messageId, continued, length, length));
        cursor.pass(length, write);
    } while (offset < size);
}

FrameDecoder::FrameDecoder(qint64 maxMessageSize) : m_maxMessageSize(maxMessageSize) {}

void FrameDecoder::feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // bytesWanted() is above zero between calls, because a frame without payload is finished
        // as soon as its header is read; each turn therefore consumes something.
        const qint64 step = std::min(bytesWanted(), bytes.size());
        std::memcpy(room(), bytes.data(), size_t(step));
        received(step);
        bytes = bytes.sliced(step);
    }
}

char* FrameDecoder::room()
{
    if (!m_haveHeader)
        return m_header + m_headerFill;
    // The room is made when the payload starts to arrive, not when its header
    // merely claims it.
    if (compressed()) {
        // Resized once per compressed frame: finishFrame leaves the buffer empty and such a
        // payload is never empty. Later calls only move the pointer on.
        if (m_deflated.size() != m_payloadLength)
            m_deflated.resize(m_payloadLength);
        return m_deflated.data() + m_payloadFill;
    }
    // Growing by reallocation moves a large message's pages instead of copying them.
    if (m_current.data.size() == m_frameStart)
        m_current.data.resize(m_frameStart + m_dataLength);
    return m_current.data.data() + m_frameStart + m_payloadFill;
}

void FrameDecoder::received(qint64 count)
{
    QNTR_ASSERT(count >= 0 && count <= bytesWanted(), "more bytes than the frame decoder asked for");
    if (!m_haveHeader) {
        m_headerFill += count;
        if (m_headerFill < FrameHeaderSize)
            return;
        parseHeader();
        // A frame without payload has no more bytes to wait for, so it falls through and is
        // finished at once.
        if (m_payloadLength > 0)
            return;
    } else {
        m_payloadFill += count;
        if (m_payloadFill < m_payloadLength)
            return;
    }
    finishFrame();
}

void FrameDecoder::parseHeader()
{
    using namespace FrameUnit;
    const char* header = m_header;
    // Only the fill count is reset; the header's bytes stay in place for the checks below.
    m_headerFill = 0;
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
    // A deflate stream is never empty, and stored data has its own length.
    if (compressed() ? m_payloadLength == 0 : m_payloadLength != m_dataLength)
        raiseDamaged();
    // An empty continued frame carries nothing but keeps a message open.
    if ((m_flags & FrameContinued) && m_dataLength == 0)
        raiseDamaged();
    // Frames of different messages cannot be interleaved: an open message must be completed first.
    if (m_inMessage && m_frameId != m_current.id)
        raiseDamaged();
    // Counts the message's earlier frames, so the limit holds for the whole and not per frame.
    // With a limit of 64 MiB and 60 received, a frame declaring 8 is refused before its payload is
    // read.
    const qint64 received = m_inMessage ? m_current.data.size() : 0;
    if (received + m_dataLength > m_maxMessageSize)
        raiseTooLarge(m_maxMessageSize);
    if (!m_inMessage) {
        m_current = FrameMessage{m_frameId, {}};
        m_inMessage = true;
    }
    m_frameStart = received;
    m_payloadFill = 0;
    m_haveHeader = true;
}

void FrameDecoder::finishFrame()
{
    using namespace FrameUnit;
    if (compressed()) {
        QByteArray data;
        try {
            // Bounded by the declared length: a small frame that would expand
            // far beyond it is refused after at most that many bytes.
            data = InflateBytes(m_deflated, ZlibFormat::Raw, m_dataLength);
        } catch (const ECompressionError& error) {
            throw EFrameError(error.message());
        }
        // Data that inflates to less than declared is refused too, since the size check relied on
        // the declared length.
        if (data.size() != m_dataLength)
            raiseDamaged();
        m_current.data.append(data);
        // A whole frame's room is not kept between frames.
        m_deflated = QByteArray();
    }
    m_haveHeader = false;
    // A continued frame leaves m_current open, and the next frame's data goes after it.
    if (!(m_flags & FrameContinued)) {
        m_ready.push_back(std::move(m_current));
        m_current = FrameMessage{};
        m_inMessage = false;
    }
}

// Hands messages over in the order they were completed.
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
        return FrameHeaderSize - m_headerFill;
    return m_payloadLength - m_payloadFill;
}

qint64 FrameDecoder::bytesCommitted() const
{
    qint64 total = 0;
    for (const FrameMessage& message : m_ready)
        total += message.data.size();
    // Growing the message may copy what it holds; the frame's payload and its
    // inflated data exist side by side for a moment.
    const qint64 received = m_haveHeader ? m_frameStart : m_current.data.size();
    // With 10 MiB received and a stored frame of 4 MiB under way, this gives 20 + 4 + 4 = 28 MiB,
    // besides the messages not yet taken. m_frameStart is used during a frame because the message
    // may already include that frame's room.
    total += 2 * received;
    total += m_haveHeader ? m_payloadLength + m_dataLength : FrameHeaderSize;
    return total;
}

// False only on a message boundary, where the stream can end without cutting anything short.
bool FrameDecoder::isPartial() const
{
    return m_haveHeader || m_inMessage || m_headerFill > 0;
}

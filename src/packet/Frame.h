#pragma once

#include "packet/PacketError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <optional>
#include <span>

// The wire frames requests and replies travel in. Each frame starts with a
// 16-byte little-endian header:
//   0  magic "QN" (2 bytes)      2  version (1 byte)      3  flags (1 byte)
//   4  message id (4 bytes)      8  payload length (4)   12  uncompressed length (4)
// A message longer than one frame goes in several frames of the same id, all
// but the last flagged as continued.
inline constexpr int FrameHeaderSize = 16;
inline constexpr quint8 FrameVersion = 1;
inline constexpr qint64 MaxFrameData = qint64(16) << 20;
inline constexpr qint64 MaxRequestSize = qint64(64) << 20;
inline constexpr qint64 MaxReplySize = qint64(1) << 30;
// Below this a frame travels as it is even on a compressing connection:
// setting up deflate costs more than the few bytes it saves.
inline constexpr qint64 MinCompressedFrame = 1024;

enum FrameFlag : quint8 {
    FrameCompressed = 0x01,
    FrameContinued = 0x02,
};

// A frame that cannot be read: foreign, damaged, too large or a compression
// bomb. The connection it came on cannot be trusted any longer.
class EFrameError : public EPacketError
{
public:
    using EPacketError::EPacketError;
};

struct FrameMessage
{
    quint32 id = 0;
    QByteArray data;
};

// Cuts a message into frames. With compress (the "Intrcpt" option) each
// frame of at least MinCompressedFrame bytes is deflated at a fast level,
// unless that would not shrink it; the decoder reads either form.
// Raises EFrameError when the message exceeds maxMessageSize.
QByteArray encodeFrames(quint32 messageId, QByteArrayView message, bool compress,
                        qint64 maxMessageSize);
// The same frames for a message given in consecutive pieces, handed to write
// as they are cut (a header, then the slices of the pieces its payload spans):
// no buffer ever holds the whole message. The size is checked before anything
// is written.
void writeFrames(quint32 messageId, std::span<const QByteArrayView> message, bool compress,
                 qint64 maxMessageSize, const std::function<void(QByteArrayView)>& write);

// Reassembles messages from bytes as they arrive. Every length is checked
// against the limits before anything is allocated; compressed data inflates
// only up to the length its header declared.
class FrameDecoder
{
public:
    explicit FrameDecoder(qint64 maxMessageSize);

    // For the messages whose first frame has not arrived yet.
    void setMaxMessageSize(qint64 maxMessageSize) { m_maxMessageSize = maxMessageSize; }

    // Raises EFrameError with a Spanish message; after that the decoder is
    // unusable and the connection must be closed.
    void feed(QByteArrayView bytes);
    // Where the next bytesWanted() bytes of the stream go: a reader that reads
    // straight into it spares feed's copy, and a frame's data lands in its
    // message at once. Tell received() how many were written; it raises as
    // feed does.
    char* room();
    void received(qint64 count);

    bool hasMessage() const { return !m_ready.empty(); }
    std::optional<FrameMessage> takeMessage();

    // How many bytes complete the current header or frame: readers that take
    // no more than this never buffer beyond one frame.
    qint64 bytesWanted() const;
    // The most memory the decoder holds until the current frame is complete:
    // what a reader charges to its budget before it reads that frame.
    qint64 bytesCommitted() const;
    // Part of a frame or of a continued message is waiting for more bytes.
    bool isPartial() const;

private:
    void parseHeader();
    void finishFrame();
    bool compressed() const { return (m_flags & FrameCompressed) != 0; }

    qint64 m_maxMessageSize;
    char m_header[FrameHeaderSize];
    qint64 m_headerFill = 0;
    bool m_haveHeader = false;
    quint8 m_flags = 0;
    quint32 m_frameId = 0;
    qint64 m_payloadLength = 0;
    qint64 m_dataLength = 0;
    // The payload's bytes received; a compressed payload waits whole in
    // m_deflated, a stored one is read into its message from m_frameStart.
    qint64 m_payloadFill = 0;
    qint64 m_frameStart = 0;
    QByteArray m_deflated;
    bool m_inMessage = false;
    FrameMessage m_current;
    std::deque<FrameMessage> m_ready;
};

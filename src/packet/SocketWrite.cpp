/*
 * Pushes bytes out at once, either through a Qt device or straight to a socket descriptor. The
 * device functions write first and flush after, because the flush sends what the write queued. The
 * descriptor functions keep nothing in Qt, so what the system leaves must be held by the caller;
 * UnsentBytes does that with a buffer and a start offset.
 */
#include "packet/SocketWrite.h"

#include "packet/Frame.h"

#include <QAbstractSocket>
#include <QVarLengthArray>

#include <cerrno>
#include <sys/socket.h>

namespace SocketWriteUnit {

// Qt's sockets queue what they are given until the event loop turns.
void pushOut(QIODevice& device)
{
    if (auto* socket = qobject_cast<QAbstractSocket*>(&device))
        socket->flush();
}

} // namespace SocketWriteUnit

bool WriteFramesNow(QIODevice& device, const QByteArray& frames)
{
    if (device.write(frames) != frames.size())
        return false;
    SocketWriteUnit::pushOut(device);
    return true;
}

bool WriteMessageNow(QIODevice& device, quint32 messageId, const QList<QByteArray>& message, bool compress,
                     qint64 maxMessageSize)
{
    QVarLengthArray<QByteArrayView, 8> pieces;
    for (const QByteArray& piece : message)
        pieces.append(piece);
    // Turns false at the first short write and stays so: later frames are dropped, as they would
    // follow a gap in the stream.
    bool taken = true;
    writeFrames(messageId, std::span<const QByteArrayView>(pieces.data(), size_t(pieces.size())), compress,
                maxMessageSize, [&](QByteArrayView bytes) {
                    if (taken)
                        taken = device.write(bytes.data(), bytes.size()) == bytes.size();
                });
    SocketWriteUnit::pushOut(device);
    return taken;
}

int SendWithoutWaiting(int descriptor, const char* data, qint64 size, qint64& sent)
{
    sent = 0;
    while (sent < size) {
        const ssize_t step = ::send(descriptor, data + sent, size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (step > 0) {
            sent += step;
            continue;
        }
        // Read before any other call can change errno.
        const int error = errno;
        if (step < 0 && error == EINTR)
            continue;
        if (step < 0 && (error == EAGAIN || error == EWOULDBLOCK))
            return 0;
        // A send that returns 0 has no errno of its own, so it is reported as a broken pipe.
        return step < 0 && error != 0 ? error : EPIPE;
    }
    return 0;
}

void UnsentBytes::clear()
{
    m_bytes.clear();
    m_start = 0;
}

int UnsentBytes::send(int descriptor, qint64& sent)
{
    const int error = SendWithoutWaiting(descriptor, m_bytes.constData() + m_start, size(), sent);
    // Counts even when the send failed, since part may have gone first. With 100 bytes held and 60
    // taken, size() becomes 40.
    m_start += sent;
    if (size() == 0)
        clear();
    return error;
}

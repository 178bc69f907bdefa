#include "packet/SocketWrite.h"

#include <QAbstractSocket>

#include <cerrno>
#include <sys/socket.h>

bool WriteFramesNow(QIODevice& device, const QByteArray& frames)
{
    if (device.write(frames) != frames.size())
        return false;
    // Qt's sockets queue what they are given until the event loop turns.
    if (auto* socket = qobject_cast<QAbstractSocket*>(&device))
        socket->flush();
    return true;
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
        const int error = errno;
        if (step < 0 && error == EINTR)
            continue;
        if (step < 0 && (error == EAGAIN || error == EWOULDBLOCK))
            return 0;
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
    m_start += sent;
    if (size() == 0)
        clear();
    return error;
}

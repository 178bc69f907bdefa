#include "packet/SocketRead.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace SocketReadUnit {

// A reply is usually one frame: read it with its header in one call.
constexpr qint64 MinDirectRead = qint64(64) << 10;
constexpr qint64 MaxDirectRead = qint64(4) << 20;

// The descriptor to read, or -1 when the bytes must go through Qt (TLS,
// bytes already in Qt's buffer, not connected).
int directDescriptor(QIODevice& device)
{
    auto* socket = qobject_cast<QTcpSocket*>(&device);
    if (!socket || qobject_cast<QSslSocket*>(socket) || socket->state() != QAbstractSocket::ConnectedState
        || socket->bytesAvailable() > 0)
        return -1;
    return int(socket->socketDescriptor());
}

} // namespace SocketReadUnit

bool WaitForArrivingBytes(QIODevice& device, qint64 wanted, int timeoutMs, QByteArray& arrived)
{
    using namespace SocketReadUnit;
    const int descriptor = directDescriptor(device);
    if (descriptor < 0)
        return device.waitForReadyRead(timeoutMs);
    pollfd waiting{descriptor, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, timeoutMs);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return false;
    const qint64 room = std::clamp(wanted, MinDirectRead, MaxDirectRead);
    const qsizetype before = arrived.size();
    arrived.resize(before + room);
    const ssize_t got = ::recv(descriptor, arrived.data() + before, size_t(room), MSG_DONTWAIT);
    arrived.resize(before + std::max<qsizetype>(0, got));
    if (got > 0)
        return true;
    // Nothing after all, or the peer closed (0) or the socket failed.
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

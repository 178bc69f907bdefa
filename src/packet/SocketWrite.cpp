#include "packet/SocketWrite.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <cerrno>
#include <sys/socket.h>

namespace SocketWriteUnit {

// How much of the bytes the socket took without blocking; 0 when it must go
// through Qt (TLS, something already queued, or the system refused).
qint64 sendDirectly(QTcpSocket& socket, const QByteArray& bytes)
{
    if (qobject_cast<QSslSocket*>(&socket) || socket.state() != QAbstractSocket::ConnectedState
        || socket.bytesToWrite() > 0)
        return 0;
    const int descriptor = int(socket.socketDescriptor());
    qint64 sent = 0;
    while (sent < bytes.size()) {
        const ssize_t step = ::send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (step > 0)
            sent += step;
        else if (step < 0 && errno == EINTR)
            continue;
        else
            break; // full, or an error Qt reports its own way on the rest
    }
    return sent;
}

} // namespace SocketWriteUnit

bool WriteFramesNow(QIODevice& device, const QByteArray& frames)
{
    using namespace SocketWriteUnit;
    auto* socket = qobject_cast<QTcpSocket*>(&device);
    const qint64 sent = socket ? sendDirectly(*socket, frames) : 0;
    const qint64 rest = frames.size() - sent;
    if (rest == 0)
        return true;
    if (device.write(frames.constData() + sent, rest) != rest)
        return false;
    if (auto* abstractSocket = qobject_cast<QAbstractSocket*>(&device))
        abstractSocket->flush();
    return true;
}

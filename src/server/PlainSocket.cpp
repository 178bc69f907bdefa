/*
 * Moves bytes between a connected, non-blocking descriptor and the QIODevice interface, driven by
 * two socket notifiers. Incoming bytes go from readSocket() into m_unread; readData() hands them
 * out and wakes the read notifier once there is room again. Outgoing bytes go straight to the
 * system while nothing is queued, and the rest waits in m_unsent for writeQueued(). Ending the
 * connection goes through releaseDescriptor(), which leaves -1 in m_descriptor as the mark of a
 * closed socket.
 */
#include "server/PlainSocket.h"

#include "common/Exceptions.h"
#include "packet/SocketWrite.h"

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PlainSocketUnit {

// The most one read asks of the system: a request is usually far smaller.
constexpr qint64 MaxReadStep = qint64(64) << 10;

QString describeError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isPeerGone(int error)
{
    return error == ECONNRESET || error == EPIPE;
}

} // namespace PlainSocketUnit

QHostAddress PlainSocket::peerOf(qintptr descriptor, quint16* port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return QHostAddress();
    // The port is in network byte order and its place depends on the address family. When
    // getpeername() fails, *port keeps its old value.
    if (port)
        *port = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port
                                                    : reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    QHostAddress peer(reinterpret_cast<const sockaddr*>(&address));
    // A v4 client of a dual-stack socket is the same machine either way.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : peer;
}

PlainSocket::PlainSocket(qintptr descriptor, qint64 maxUnreadBytes)
    : m_descriptor(int(descriptor))
    , m_readNotifier(descriptor, QSocketNotifier::Read)
    , m_writeNotifier(descriptor, QSocketNotifier::Write)
    , m_maxUnreadBytes(std::max<qint64>(1, maxUnreadBytes))
{
    // An idle socket is writable nearly all the time, so this notifier would fire without pause;
    // writeData() turns it on when bytes are queued.
    m_writeNotifier.setEnabled(false);
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
        // errno is saved first because closing can overwrite it. The descriptor is released here
        // because the destructor does not run when the constructor throws.
        const int error = errno;
        releaseDescriptor();
        throw Exception(PlainSocketUnit::describeError(error));
    }
    m_peerAddress = peerOf(descriptor, &m_peerPort);
    connect(&m_readNotifier, &QSocketNotifier::activated, this, &PlainSocket::readSocket);
    connect(&m_writeNotifier, &QSocketNotifier::activated, this, &PlainSocket::writeQueued);
    // Unbuffered keeps QIODevice from holding a read buffer of its own on top of m_unread, which
    // the limit measures.
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

PlainSocket::~PlainSocket()
{
    releaseDescriptor();
}

qint64 PlainSocket::bytesAvailable() const
{
    return m_unread.size() - m_unreadStart;
}

qint64 PlainSocket::bytesToWrite() const
{
    return m_unsent.size();
}

void PlainSocket::close()
{
    abort();
}

void PlainSocket::disconnectFromHost()
{
    if (m_descriptor < 0)
        return;
    m_readNotifier.setEnabled(false);
    m_closingAfterWrites = true;
    // With bytes still queued, writeQueued() releases the descriptor and emits the signal later;
    // otherwise both happen before this call returns.
    if (bytesToWrite() > 0)
        return;
    releaseDescriptor();
    emit disconnected();
}

void PlainSocket::abort()
{
    releaseDescriptor();
    m_unsent.clear();
    if (isOpen())
        QIODevice::close();
}

qint64 PlainSocket::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::min(maxSize, bytesAvailable());
    std::memcpy(data, m_unread.constData() + m_unreadStart, size_t(count));
    m_unreadStart += count;
    // Once drained, resize(0) drops the bytes but keeps the allocation for the next read, which
    // clear() would free.
    if (m_unreadStart == m_unread.size()) {
        m_unread.resize(0);
        m_unreadStart = 0;
    }
    // Room again for what waits in the system.
    if (m_descriptor >= 0 && !m_peerClosed && !m_closingAfterWrites && bytesAvailable() < m_maxUnreadBytes)
        m_readNotifier.setEnabled(true);
    // 0 means nothing for now, -1 that no more will come. Bytes received before the peer closed
    // are still handed out first.
    if (count == 0 && (m_peerClosed || m_descriptor < 0))
        return -1;
    return count;
}

void PlainSocket::readSocket()
{
    using namespace PlainSocketUnit;
    // With a limit of 100,000 and 90,000 bytes unread, this asks for 10,000 instead of the full
    // 65,536. At no room the notifier goes off, and readData() turns it on again.
    const qint64 room = std::min(MaxReadStep, m_maxUnreadBytes - bytesAvailable());
    if (room <= 0) {
        m_readNotifier.setEnabled(false);
        return;
    }
    if (m_unreadStart > 0) {
        m_unread.remove(0, m_unreadStart);
        m_unreadStart = 0;
    }
    const qsizetype before = m_unread.size();
    m_unread.resize(before + room);
    ssize_t got = -1;
    do {
        got = ::recv(m_descriptor, m_unread.data() + before, size_t(room), MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    // Copied before the resize, which may change errno. The resize trims the buffer to what
    // arrived, or back to its old size on an error.
    const int error = errno;
    m_unread.resize(before + std::max<qsizetype>(0, got));
    if (got > 0) {
        emit readyRead();
        return;
    }
    if (got == 0 || isPeerGone(error)) {
        peerClosed();
        return;
    }
    // EAGAIN only means that nothing was waiting after all; the notifier stays on and will fire
    // again.
    if (error != EAGAIN && error != EWOULDBLOCK)
        fail(error);
}

bool PlainSocket::sendNow(const char* data, qint64 size, qint64& sent)
{
    const int error = SendWithoutWaiting(m_descriptor, data, size, sent);
    if (error != 0)
        reportSendFailure(error);
    return error == 0;
}

void PlainSocket::reportSendFailure(int error)
{
    // With this as the context object, the timer is dropped if the socket is destroyed before it
    // fires.
    QTimer::singleShot(0, this, [this, error] {
        if (PlainSocketUnit::isPeerGone(error))
            peerClosed();
        else
            fail(error);
    });
}

qint64 PlainSocket::writeData(const char* data, qint64 size)
{
    if (m_descriptor < 0 || m_closingAfterWrites) {
        setErrorString(QStringLiteral("La conexión está cerrada."));
        return -1;
    }
    qint64 sent = 0;
    // Sending directly is allowed only with an empty queue, or new bytes would overtake older
    // ones. If the system takes 6,000 of 10,000 bytes, the last 4,000 are queued.
    if (bytesToWrite() == 0 && !sendNow(data, size, sent))
        return size; // the failure closes the connection shortly
    if (sent < size) {
        m_unsent.append(data + sent, size - sent);
        m_writeNotifier.setEnabled(true);
    }
    return size;
}

void PlainSocket::writeQueued()
{
    qint64 sent = 0;
    if (const int error = m_unsent.send(m_descriptor, sent)) {
        reportSendFailure(error);
        m_writeNotifier.setEnabled(false);
        return;
    }
    if (bytesToWrite() == 0)
        m_writeNotifier.setEnabled(false);
    if (sent > 0)
        emit bytesWritten(sent);
    // Tested again after bytesWritten(), since a slot may have queued more bytes or closed the
    // socket.
    if (m_closingAfterWrites && bytesToWrite() == 0 && m_descriptor >= 0) {
        releaseDescriptor();
        emit disconnected();
    }
}

void PlainSocket::peerClosed()
{
    if (m_peerClosed)
        return;
    // Only the read side ends here: the descriptor stays open, so an answer can still be written.
    m_peerClosed = true;
    m_readNotifier.setEnabled(false);
    emit readChannelFinished();
}

void PlainSocket::fail(int error)
{
    if (m_descriptor < 0)
        return;
    setErrorString(PlainSocketUnit::describeError(error));
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    emit errorOccurred(errorString());
}

void PlainSocket::releaseDescriptor()
{
    if (m_descriptor < 0)
        return;
    // The notifiers must stop before the close, because the system may give the same descriptor
    // number to another connection.
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    ::close(m_descriptor);
    m_descriptor = -1;
}

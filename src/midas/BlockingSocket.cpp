/*
 * Opens a TCP connection under a deadline and then serves it as a QIODevice whose reads may wait
 * in the kernel and whose writes do not. connectTo resolves the host and tries its addresses in
 * turn, each with a non-blocking connect bounded by poll, and the object then owns the descriptor,
 * back in blocking mode, until close. Bytes the system does not take at once wait in m_unsent and
 * leave in order through waitForBytesWritten. A negative m_descriptor marks the socket as closed,
 * and reads and writes test it before touching the system.
 */
#include "midas/BlockingSocket.h"

#include "packet/SocketWrite.h"
#include "packet/TcpKeepAlive.h"

#include <QHostAddress>
#include <QHostInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace BlockingSocketUnit {

// A read may wait this much longer than the time given it, so that the
// descriptor's wait is not set again on every call.
constexpr int ReadTimeoutSlackMs = 20;
// Caps the buffer for one receive: a caller wanting 10 MiB gets at most 4 MiB from a call and has
// to ask again for the rest.
constexpr qint64 MaxRead = qint64(4) << 20;

int remainingMs(const QDeadlineTimer& deadline)
{
    // An expired deadline gives 0, which makes poll look once and return.
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

QString reasonOf(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return QStringLiteral("el servidor rechazó la conexión");
    case ETIMEDOUT:
        return QStringLiteral("se agotó el tiempo de espera");
    case EHOSTUNREACH:
    case ENETUNREACH:
        return QStringLiteral("no hay ruta hasta el servidor");
    // Other codes keep the system's own message, decoded from the locale's 8-bit encoding.
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Fills storage for connect and sets length to the size of the family's own structure, not of
// sockaddr_storage. An address that is neither IPv4 nor IPv6 gives false and leaves length as it
// was.
bool socketAddress(const QHostAddress& address, quint16 port, sockaddr_storage& storage, socklen_t& length)
{
    storage = {};
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *v4;
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, &bytes, sizeof bytes);
        const QString scope = address.scopeId();
        if (!scope.isEmpty()) {
            bool numeric = false;
            const uint index = scope.toUInt(&numeric);
            // A scope is either an interface number or a name: "2" gives 2, while "eth0" is looked
            // up.
            v6->sin6_scope_id = numeric ? index : if_nametoindex(scope.toLatin1().constData());
        }
        length = sizeof *v6;
        return true;
    }
    return false;
}

// A descriptor connected to one address before the deadline, in blocking
// mode; -1 with the system's error otherwise.
int connectOne(const QHostAddress& address, quint16 port, const QDeadlineTimer& deadline, int& error)
{
    sockaddr_storage storage;
    socklen_t length = 0;
    if (!socketAddress(address, port, storage, length)) {
        error = EAFNOSUPPORT;
        return -1;
    }
    // Close-on-exec is set in the same call, so a process started from another thread cannot
    // inherit the descriptor in between.
    const int descriptor = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    // The code is a copy made at the call, so close may change errno without losing the reason.
    const auto failWith = [&](int code) {
        error = code;
        ::close(descriptor);
        return -1;
    };
    // Started without blocking, so that the deadline bounds it.
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        // EINPROGRESS means that the handshake goes on in the background; another error ends the
        // attempt at this address.
        if (errno != EINPROGRESS)
            return failWith(errno);
        pollfd waiting{descriptor, POLLOUT, 0};
        int ready = 0;
        // A signal ends poll early. The remaining time is worked out again on each turn, so
        // interruptions do not stretch the deadline.
        do {
            ready = ::poll(&waiting, 1, remainingMs(deadline));
        } while (ready < 0 && errno == EINTR);
        if (ready < 0)
            return failWith(errno);
        if (ready == 0)
            return failWith(ETIMEDOUT);
        // A writable descriptor only says that the attempt is over. SO_ERROR tells how it ended, 0
        // meaning connected.
        int code = 0;
        socklen_t size = sizeof code;
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
            return failWith(errno);
        if (code != 0)
            return failWith(code);
    }
    // Back to blocking mode, without which recv in receiveInto would return at once instead of
    // waiting.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failWith(errno);
    // A request goes out in one write; nothing is gained by holding it back.
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return descriptor;
}

} // namespace BlockingSocketUnit

BlockingSocket::BlockingSocket(int descriptor) : m_descriptor(descriptor)
{
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, where receive, which
    // reads the descriptor directly, would miss those bytes.
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

BlockingSocket::~BlockingSocket()
{
    close();
}

std::unique_ptr<BlockingSocket> BlockingSocket::connectTo(const QString& host, quint16 port, QDeadlineTimer deadline,
                                                          QString& failure)
{
    using namespace BlockingSocketUnit;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        failure = QStringLiteral("no se encontró el servidor \"%1\"").arg(host);
        return nullptr;
    }
    // Stands when the deadline has passed before the first address is tried; later it holds the
    // reason of the last failed attempt.
    int error = ETIMEDOUT;
    // The addresses share one deadline: with 5 s in all, a first address that refuses after 1 s
    // leaves 4 s to the next.
    for (const QHostAddress& address : info.addresses()) {
        if (deadline.hasExpired())
            break;
        const int descriptor = connectOne(address, port, deadline, error);
        if (descriptor >= 0) {
            EnableTcpKeepAlive(descriptor);
            return std::unique_ptr<BlockingSocket>(new BlockingSocket(descriptor));
        }
    }
    failure = reasonOf(error);
    return nullptr;
}

void BlockingSocket::close()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        // With -1 a second close does not close a number that the system may have given to another
        // file since.
        m_descriptor = -1;
    }
    // Queued bytes are dropped, not sent; a caller that needs them out waits for them before
    // closing.
    m_unsent.clear();
    QIODevice::close();
}

bool BlockingSocket::receive(qint64 wanted, int timeoutMs, QByteArray& arrived)
{
    using namespace BlockingSocketUnit;
    // A reply is usually one frame: read it with its header in one call.
    const qint64 room = std::clamp(wanted, MinRead, MaxRead);
    const qsizetype before = arrived.size();
    // Grown by the whole room, then cut back to what came: with 100 bytes held and 10 wanted, room
    // is 65536, and 300 bytes received leave 400. A failure leaves the first 100.
    arrived.resize(before + room);
    const qint64 got = receiveInto(arrived.data() + before, room, timeoutMs);
    arrived.resize(before + std::max<qint64>(0, got));
    return got >= 0;
}

qint64 BlockingSocket::receiveInto(char* data, qint64 size, int timeoutMs)
{
    if (m_descriptor < 0)
        return -1;
    // Zero or less asks for what is there now: the descriptor's wait stays untouched, and finding
    // nothing gives -1.
    const bool waits = timeoutMs > 0;
    if (waits && !setReadTimeout(timeoutMs))
        return -1;
    const ssize_t got = ::recv(m_descriptor, data, size_t(size), waits ? 0 : MSG_DONTWAIT);
    const int error = errno;
    if (got > 0)
        return got;
    if (got == 0)
        return -1; // the peer closed
    if (error == EINTR)
        return 0;
    // Out of time: the wait set is never shorter than the one given.
    if (error == EAGAIN || error == EWOULDBLOCK)
        return -1;
    fail(error);
    return -1;
}

bool BlockingSocket::setReadTimeout(int timeoutMs)
{
    using namespace BlockingSocketUnit;
    // With 5000 set, a call for 4990 keeps it. One for 4970 sets it again, since 5000 is above
    // 4990, and so does one for 5001, since the wait must not be shorter than asked.
    if (m_readTimeoutMs >= timeoutMs && m_readTimeoutMs <= timeoutMs + ReadTimeoutSlackMs)
        return true;
    // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 µs.
    const timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) {
        fail(errno);
        return false;
    }
    // Noted only once the system has accepted it, so a failed call is not taken for a wait already
    // set.
    m_readTimeoutMs = timeoutMs;
    return true;
}

qint64 BlockingSocket::readData(char* data, qint64 maxSize)
{
    if (m_descriptor < 0)
        return -1;
    const ssize_t got = ::recv(m_descriptor, data, size_t(maxSize), MSG_DONTWAIT);
    if (got > 0)
        return got;
    if (got == 0)
        return -1; // the peer closed: the end of the stream
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    fail(errno);
    return -1;
}

qint64 BlockingSocket::writeData(const char* data, qint64 size)
{
    if (m_descriptor < 0)
        return -1;
    // While older bytes wait, new ones go behind them; sent directly they would overtake the queue
    // on the wire.
    if (bytesToWrite() > 0) {
        m_unsent.append(data, size);
        return size;
    }
    qint64 sent = 0;
    if (const int error = SendWithoutWaiting(m_descriptor, data, size, sent)) {
        fail(error);
        return -1;
    }
    // The whole size counts as written because the queue holds the rest: of 1000 bytes with 600
    // sent, 400 are queued and 1000 is returned.
    m_unsent.append(data + sent, size - sent);
    return size;
}

bool BlockingSocket::sendQueued()
{
    qint64 sent = 0;
    if (const int error = m_unsent.send(m_descriptor, sent)) {
        fail(error);
        return false;
    }
    return true;
}

bool BlockingSocket::waitForBytesWritten(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (bytesToWrite() > 0) {
        if (m_descriptor < 0)
            return false;
        pollfd waiting{m_descriptor, POLLOUT, 0};
        // For msecs of -1 the remaining time stays -1, which poll takes as no limit. The loop goes
        // round because one send may take just part of the queue.
        const int ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !sendQueued())
            return false;
    }
    return true;
}

void BlockingSocket::fail(int error)
{
    setErrorString(QString::fromLocal8Bit(std::strerror(error)));
}

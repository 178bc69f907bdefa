/*
 * Drives PlainSocket over one end of a local socket pair while the test plays the peer with
 * blocking calls on the other. The device works through Qt events, so processUntil pumps the loop
 * until a condition holds. Where the peer could block until the device makes progress, it runs in
 * its own thread, joined before the results are compared. SocketPair closes only the peer end; the
 * other descriptor is handed to PlainSocket.
 */
#include "server/PlainSocket.h"

#include "TransportTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace PlainSocketTest {

// A connected pair: the device on one end, the test's own blocking end on the other.
struct SocketPair
{
    SocketPair()
    {
        TransportTestSupport::EnsureCoreApplication();
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            throw std::runtime_error("socketpair");
        device = ends[0];
        peer = ends[1];
    }
    ~SocketPair()
    {
        if (peer >= 0)
            ::close(peer);
    }
    void closePeer()
    {
        ::close(peer);
        // Marks the end as closed, so the destructor does not close a descriptor number that may
        // have been reused.
        peer = -1;
    }
    int device = -1;
    int peer = -1;
};

QByteArray numbered(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The i / 251 term shifts the pattern so that it does not simply repeat every 26 bytes: byte 1
    // is 'h', and byte 251 is 'q' where it would be 'p'. Lost or misplaced blocks then show up in
    // a comparison.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

void sendAll(int socket, const QByteArray& bytes)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the process.
        const ssize_t step = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        ASSERT_GT(step, 0);
        sent += step;
    }
}

QByteArray receiveUntilClosed(int socket)
{
    QByteArray received;
    char buffer[65536];
    for (ssize_t step; (step = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, step);
    return received;
}

// Runs the event loop until done; the deadline only keeps a broken device
// from hanging the suite.
void processUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer failsafe(60000);
    while (!done() && !failsafe.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // The condition is evaluated once more after the loop, so it must stay true when called again,
    // even if it reads data as it goes.
    ASSERT_TRUE(done());
}

TEST(PlainSocket, BytesArriveInOrderAndNoMoreThanTheLimitWaitsUnread)
{
    SocketPair pair;
    constexpr qint64 Limit = 1000;
    PlainSocket socket(pair.device, Limit);
    const QByteArray sent = numbered(300000);
    std::thread writer([&] { sendAll(pair.peer, sent); });
    QByteArray received;
    qint64 mostUnread = 0;
    // Read a little at a time, so that the socket fills up and must resume.
    processUntil([&] {
        // Measured before the read, when the most bytes are waiting.
        mostUnread = std::max(mostUnread, socket.bytesAvailable());
        received += socket.read(300);
        return received.size() == sent.size();
    });
    writer.join();
    EXPECT_EQ(received, sent);
    EXPECT_LE(mostUnread, Limit);
}

TEST(PlainSocket, BytesLeftByAPeerThatClosedAreReadBeforeTheChannelEnds)
{
    SocketPair pair;
    PlainSocket socket(pair.device, 1 << 20);
    bool finished = false;
    QByteArray readBeforeTheEnd;
    QObject::connect(&socket, &QIODevice::readChannelFinished, [&] {
        readBeforeTheEnd = socket.readAll();
        finished = true;
    });
    // Small enough for the socket's buffer, so it needs no thread.
    sendAll(pair.peer, "última consulta");
    pair.closePeer();
    processUntil([&] { return finished; });
    EXPECT_EQ(readBeforeTheEnd, QByteArray("última consulta"));
}

TEST(PlainSocket, WhatTheSystemDoesNotTakeIsQueuedInOrderAndACloseWaitsForIt)
{
    SocketPair pair;
    PlainSocket socket(pair.device, 1 << 20);
    bool disconnected = false;
    qint64 reportedWritten = 0;
    QObject::connect(&socket, &PlainSocket::disconnected, [&] { disconnected = true; });
    QObject::connect(&socket, &QIODevice::bytesWritten, [&](qint64 count) { reportedWritten += count; });
    // Far more than a socket's buffers hold while the peer reads nothing.
    const QByteArray reply = numbered(qsizetype(8) << 20);
    ASSERT_EQ(socket.write(reply), reply.size());
    // What the system took during write is not in this count, and bytesWritten reports just the
    // queued part, as the last checks show.
    const qint64 queued = socket.bytesToWrite();
    EXPECT_GT(queued, 0);
    socket.disconnectFromHost();
    EXPECT_FALSE(disconnected);
    QByteArray received;
    // Reading starts only now, so that the queue had to form first. It ends when the device closes
    // its side.
    std::thread reader([&] { received = receiveUntilClosed(pair.peer); });
    processUntil([&] { return disconnected; });
    reader.join();
    EXPECT_EQ(received, reply);
    EXPECT_EQ(reportedWritten, queued);
    EXPECT_EQ(socket.bytesToWrite(), 0);
}

TEST(PlainSocket, AWriteToAPeerThatIsGoneEndsTheChannelInsteadOfFailingTheCaller)
{
    SocketPair pair;
    PlainSocket socket(pair.device, 1 << 20);
    bool finished = false;
    QObject::connect(&socket, &QIODevice::readChannelFinished, [&] { finished = true; });
    pair.closePeer();
    // All 9 bytes are accepted although the peer is gone; the loss is reported through the end of
    // the channel. After abort, a write gives -1.
    EXPECT_EQ(socket.write("respuesta"), 9);
    processUntil([&] { return finished; });
    socket.abort();
    EXPECT_EQ(socket.write("otra"), -1);
}

} // namespace PlainSocketTest

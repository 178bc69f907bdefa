/*
 * Starts a server inside the test process and talks to it through raw client connections, covering
 * replies, logging, compression, refused frames, time limits, the connection cap and handler
 * lifetimes. A client says hello before its first request, and the hello settles protocol version
 * and compression. The server changes its state on its own time, so tests wait for a closed
 * connection, a log line or a count instead of reading it once.
 */
#include "ServerLogCapture.h"
#include "TransportTestSupport.h"
#include "common/ZlibHelpers.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QStringList>

namespace TransportServerTest {

using namespace TransportTestSupport;

// All requests go to the object named echo; the method name picks the behaviour a test wants.
Request echoRequest(const QString& method, VariantArray arguments = {})
{
    return Request{QStringLiteral("echo"), method, std::move(arguments)};
}

// Polls state another thread changes; the deadline only bounds a failing test.
bool eventually(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so a state already reached returns at once,
    // even with no time left.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

QByteArray frameHeader(quint8 flags, quint32 payloadLength, quint32 dataLength)
{
    // Starts from the frame of an empty payload, so the fields not overwritten stay valid, then
    // plants whatever sizes the test wants to claim.
    QByteArray header = encodeFrames(1, QByteArray(), false, MaxRequestSize);
    for (int i = 0; i < 4; ++i) {
        // Both lengths are little-endian: 20 MiB is 0x01400000 and goes out as 00 00 40 01.
        header[8 + i] = char(payloadLength >> (8 * i));
        header[12 + i] = char(dataLength >> (8 * i));
    }
    header[3] = char(flags);
    return header;
}

} // namespace TransportServerTest

TEST(TransportServer, RequestsAreAnsweredAndFailuresLoggedWithoutTheirArguments)
{
    using namespace TransportServerTest;
    // Created before the server so that it also catches the line about the opened connection,
    // which is counted at the end.
    ServerLogCapture log;
    TestServer server;
    RawClient client(server.port());
    ASSERT_TRUE(client.hello().ok);

    // The second value must not turn up in the log, although the failing calls below carry it.
    const VariantArray arguments{QStringLiteral("admin"), QStringLiteral("secreto123"), 15};
    const Reply echoed = client.call(echoRequest(QStringLiteral("echo"), arguments));
    ASSERT_TRUE(echoed.ok);
    EXPECT_EQ(echoed.result, Variant(arguments));

    const Reply twice = client.call(echoRequest(QStringLiteral("twice"), {21}));
    ASSERT_EQ(twice.changedArguments.size(), 1);
    // The method doubles its argument in place, and the new value travels back beside the result.
    EXPECT_EQ(twice.changedArguments[0].second, Variant(42));

    const Reply refused = client.call(echoRequest(QStringLiteral("fail"), arguments));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorMessage, QStringLiteral("El proveedor no existe."));
    // An expected failure reaches the client with its own text. This one gives the client a
    // general message, and only the log adds the detail, "(boom)".
    const Reply crashed = client.call(echoRequest(QStringLiteral("crash"), arguments));
    EXPECT_EQ(crashed.errorMessage, QStringLiteral("Error interno del servidor de aplicaciones."));
    // A failed request keeps the connection.
    EXPECT_TRUE(client.call(echoRequest(QStringLiteral("echo"))).ok);
    // The same failing call is repeated after the login, so the log holds two such lines, one of
    // them with the user's name.
    ASSERT_TRUE(client.call(echoRequest(QStringLiteral("login"), {QStringLiteral("ana")})).ok);
    EXPECT_FALSE(client.call(echoRequest(QStringLiteral("fail"), arguments)).ok);

    const QStringList lines = log.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("echo.fail falló: El proveedor no existe.")).size(), 2)
        << lines.join('\n').toStdString();
    // Once someone logged in, the line names who made the request.
    EXPECT_EQ(lines.filter(QStringLiteral(" (usuario ana): echo.fail falló: El proveedor no existe.")).size(), 1)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("echo.crash falló: Error interno del servidor de aplicaciones. (boom)")).size() == 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("secreto123")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("abierta")).size() == 1);
}

TEST(TransportServer, RepliesAreCompressedOnlyForClientsThatAskInTheirHello)
{
    using namespace TransportServerTest;
    TestServer server;
    const VariantArray rows{QString(QStringLiteral("CLI_ID;RZ_SOC;")).repeated(50000)};
    qint64 received[2] = {};
    for (const bool compress : {false, true}) {
        RawClient client(server.port());
        ASSERT_TRUE(client.hello(compress).ok);
        // Taken after the hello, so only the reply to the large request is counted.
        const qint64 before = client.bytesReceived();
        const Reply reply = client.call(echoRequest(QStringLiteral("echo"), rows));
        ASSERT_TRUE(reply.ok);
        EXPECT_EQ(reply.result, Variant(rows));
        // The flag serves as the index: 0 holds the plain size, 1 the compressed one.
        received[compress] = client.bytesReceived() - before;
    }
    // The text is 14 characters repeated 50000 times, 700000 in all, so an uncompressed reply has
    // to be larger than that.
    EXPECT_GT(received[false], 700000);
    EXPECT_LT(received[true], received[false] / 20);
}

TEST(TransportServer, HostileFramesCloseOnlyTheirOwnConnection)
{
    using namespace TransportServerTest;
    ServerLogCapture log;
    TestServer server;
    // Connected before the bad clients and used again after them, to show that their closing did
    // not touch it.
    RawClient bystander(server.port());
    ASSERT_TRUE(bystander.hello(true).ok);

    // A frame claiming 20 MiB is refused on its header, before any payload.
    RawClient oversized(server.port());
    ASSERT_TRUE(oversized.hello().ok);
    oversized.sendBytes(frameHeader(0, 20u << 20, 20u << 20));
    EXPECT_TRUE(oversized.closedByServer());

    // 64 MiB of zeros in about 64 KB, declared as 16 MiB.
    const QByteArray bomb = DeflateBytes(QByteArray(qsizetype(64) << 20, '\0'), ZlibFormat::Raw, 9);
    RawClient bomber(server.port());
    ASSERT_TRUE(bomber.hello().ok);
    // The header claims no more than the permitted data size, so the excess shows only when the
    // payload is unpacked.
    bomber.sendBytes(frameHeader(FrameCompressed, quint32(bomb.size()), quint32(MaxFrameData)) + bomb);
    EXPECT_TRUE(bomber.closedByServer());

    RawClient stranger(server.port());
    stranger.sendBytes("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(stranger.closedByServer());

    const Reply stillServed = bystander.call(echoRequest(QStringLiteral("echo"), {QStringLiteral("sigo")}));
    ASSERT_TRUE(stillServed.ok);
    EXPECT_EQ(stillServed.result, Variant(VariantArray{QStringLiteral("sigo")}));
    // Each connection is closed first and logged after.
    EXPECT_EQ(log.waitForLines(QStringLiteral("trama rechazada"), 3).size(), 3);
}

TEST(TransportServer, AFrameLeftHalfwayTimesOutButAnIdleConnectionStays)
{
    using namespace TransportServerTest;
    ServerOptions options;
    options.idleFrameTimeoutMs = 200;
    TestServer server(echoFactory(), options);
    RawClient idle(server.port());
    ASSERT_TRUE(idle.hello().ok);
    RawClient stalled(server.port());
    ASSERT_TRUE(stalled.hello().ok);
    // Only the first 20 bytes of a valid frame are sent, which leaves the server waiting for the
    // rest.
    stalled.sendBytes(encodeFrames(1, encodeRequest(echoRequest(QStringLiteral("echo"))), false, MaxRequestSize).left(20));
    EXPECT_TRUE(stalled.closedByServer());
    // The idle connection had been idle longer than the stalled one when
    // that one timed out.
    EXPECT_TRUE(idle.call(echoRequest(QStringLiteral("echo"))).ok);
}

TEST(TransportServer, TheIdleLimitRunsFromTheLastRequestAndThenCloses)
{
    using namespace TransportServerTest;
    ServerLogCapture log;
    ServerOptions options;
    // Shorter than the 1300 ms request below, so a clock that was not restarted by that request
    // would close the connection before the echo call.
    options.idleTimeoutMs = 1000;
    TestServer server(echoFactory(), options);
    RawClient client(server.port());
    ASSERT_TRUE(client.hello().ok);
    // The limit passes while the server works on a request; the request
    // answered starts it again.
    ASSERT_TRUE(client.call(echoRequest(QStringLiteral("sleep"), {1300})).ok);
    EXPECT_TRUE(client.call(echoRequest(QStringLiteral("echo"))).ok);
    // Nothing more is sent, so this time the limit runs out.
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(log.waitForLines(QStringLiteral("inactiva por más del tiempo permitido"), 1).size(), 1);
}

TEST(TransportServer, ConnectionsBeyondTheCapAreRefusedInSpanish)
{
    using namespace TransportServerTest;
    ServerOptions options;
    options.maxConnections = 2;
    TestServer server(echoFactory(), options);
    // Held by pointer so that it can be disconnected in the middle of the test while the second
    // stays open.
    auto first = std::make_unique<RawClient>(server.port());
    ASSERT_TRUE(first->hello().ok);
    RawClient second(server.port());
    ASSERT_TRUE(second.hello().ok);

    RawClient third(server.port());
    // The refusal arrives as the answer to the hello, so the user gets a reason before the
    // connection closes.
    const Reply refusal = third.hello();
    EXPECT_FALSE(refusal.ok);
    EXPECT_EQ(refusal.errorMessage, QStringLiteral("El servidor de aplicaciones no admite más conexiones en este "
                                                   "momento (máximo 2). Intente nuevamente más tarde."));
    EXPECT_TRUE(third.closedByServer());

    first.reset();
    // The server notices the disconnection a little later; connecting the fourth client before the
    // count drops could get it refused as well.
    ASSERT_TRUE(eventually([&] { return server.connectionCount() == 1; }));
    RawClient fourth(server.port());
    EXPECT_TRUE(fourth.hello().ok);
    EXPECT_TRUE(second.call(echoRequest(QStringLiteral("echo"))).ok);
}

TEST(TransportServer, AClientOfAnotherProtocolVersionIsTurnedAway)
{
    using namespace TransportServerTest;
    TestServer server;
    RawClient client(server.port());
    // The expected text spells out protocols 2 and 1, so it has to change together with
    // ProtocolVersion.
    const Reply refusal = client.hello(false, ProtocolVersion + 1);
    EXPECT_FALSE(refusal.ok);
    EXPECT_EQ(refusal.errorMessage, QStringLiteral("La versión del programa (protocolo 2) no es compatible con la del "
                                                   "servidor de aplicaciones (protocolo 1)."));
    EXPECT_TRUE(client.closedByServer());
}

TEST(TransportServer, EachConnectionHasItsOwnHandlerForItsLifetime)
{
    using namespace TransportServerTest;
    TestServer server;
    // The counter keeps growing over the whole test process, so only the difference counts. alive
    // is compared directly, which relies on earlier tests having left no handler behind.
    const int createdBefore = EchoHandler::created;
    {
        RawClient one(server.port());
        RawClient two(server.port());
        ASSERT_TRUE(one.hello().ok);
        ASSERT_TRUE(two.hello().ok);
        EXPECT_TRUE(one.call(echoRequest(QStringLiteral("echo"))).ok);
        EXPECT_EQ(EchoHandler::created - createdBefore, 2);
        EXPECT_EQ(EchoHandler::alive, 2);
    }
    // The server is still running here, so it is the disconnection that ends the handlers.
    EXPECT_TRUE(eventually([] { return EchoHandler::alive == 0; }));
}

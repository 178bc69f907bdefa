/*
 * Runs the socket client against servers on the loopback interface and checks what callers see:
 * values echoed unchanged over three transports, and the exact Spanish error text when something
 * fails. Working cases use TestServer with an echo handler, while BrokenServer completes the hello
 * and then drops the connection or stays silent. The failure tests separate a server that could
 * not be reached, which raises a plain connection error, from a session that was open and got
 * lost, which raises EConnectionLost and leaves the connection closed.
 */
#include "midas/SocketConnection.h"

#include "midas/ConnectionErrors.h"
#include "server/TransportTestSupport.h"
#include "TlsTestFiles.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

namespace SocketConnectionTest {

using namespace TransportTestSupport;

// The echo reply is expected to be an array holding the one argument sent. A reply of another size
// yields a fixed text, so the caller's comparison fails with a readable value instead of an index
// error.
Variant echo(RemoteConnection& connection, const Variant& value)
{
    VariantArray arguments{value};
    const Variant result = connection.Execute(QStringLiteral("echo"), QStringLiteral("echo"), arguments);
    return result.count() == 1 ? result[0] : Variant(QStringLiteral("(forma inesperada)"));
}

// The bytes are computed from the position, so each run sends the same data: index 0 gives 0 and
// index 1 gives 7919 & 0xFF = 239. Without the i / 13 term the pattern would repeat every 256
// bytes. The index is a qsizetype, which on a 64-bit system keeps the product from overflowing at
// 17 MiB.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7919 + i / 13) & 0xFF);
    return bytes;
}

// Values chosen at the edges of their kinds: the lowest 32-bit integer, 2^53 + 1, which a double
// cannot hold exactly, a time on day zero of TDateTime, and bytes with an embedded zero, whose
// length must be given. The long text has 5 * 4194304 = 20971520 characters.
const Variant EveryKind[] = {
    Variant(),
    Variant::null(),
    Variant(true),
    Variant(false),
    Variant(-2147483647 - 1),
    Variant(qint64(9007199254740993LL)),
    Variant(-0.1),
    Variant(Currency::fromRaw(-123456789)),
    Variant(QStringLiteral("Añoranza: ñandú, pingüino y €")),
    Variant(TDateTime::encodeDateTime(1899, 12, 30, 23, 59, 59, 999)),
    Variant(QByteArray("\0\1\2\xff", 4)),
    Variant::arrayOf({1, Variant::arrayOf({Variant::null(), QStringLiteral("x")}), Variant()}),
    // Several frames of 16 MiB, compressible and not.
    Variant(QString(QStringLiteral("fila ")).repeated(4 << 20)),
    Variant(randomBytes(qsizetype(17) << 20)),
};

// The core application is created once before a suite's first test, as the Qt sockets used here
// rely on it.
class SocketConnectionSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureCoreApplication(); }
};

// Tls also switches Intrcpt on, so the three cases go from neither, to Intrcpt alone, to both.
enum class Transport { Plain, Intrcpt, Tls };

class EveryKindOverTcp : public SocketConnectionSuite, public ::testing::WithParamInterface<Transport>
{
};

// A server that says hello back and then fails the first request: it drops
// the connection or never answers. Runs on a plain thread with blocking calls.
class BrokenServer
{
public:
    enum Behaviour { DropsMidRequest, NeverAnswers };

    // Blocks until the serving thread is listening and has published its port, so port() is valid
    // as soon as the object exists.
    explicit BrokenServer(Behaviour behaviour)
    {
        std::promise<quint16> port;
        std::future<quint16> portReady = port.get_future();
        m_thread = std::thread([this, behaviour, &port] { serve(behaviour, port); });
        m_port = portReady.get();
    }
    // The flag must be set before the join, or a NeverAnswers thread would loop forever and the
    // join would never return.
    ~BrokenServer()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port; }

private:
    void serve(Behaviour behaviour, std::promise<quint16>& port)
    {
        // The listener and its socket are created and used on the serving thread, since Qt sockets
        // belong to the thread that made them. Port 0 lets the system pick a free one.
        QTcpServer listener;
        listener.listen(QHostAddress::LocalHost, 0);
        port.set_value(listener.serverPort());
        if (!listener.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> socket(listener.nextPendingConnection());
        FrameDecoder decoder(MaxRequestSize);
        // The hello may arrive in pieces, so reading goes on until the decoder has a whole message
        // or nothing arrives for 5 seconds.
        while (!decoder.hasMessage() && socket->waitForReadyRead(5000))
            decoder.feed(socket->readAll());
        Reply welcome;
        welcome.result = ProtocolVersion;
        socket->write(encodeFrames(0, encodeReply(welcome), false, MaxReplySize));
        // No event loop runs on this thread, so the waiting call is what pushes the reply out.
        socket->waitForBytesWritten(5000);
        // Waits for the first bytes of the request, so that a drop falls in the middle of a call
        // and not right after the hello.
        socket->waitForReadyRead(5000);
        if (behaviour == DropsMidRequest) {
            socket->abort();
            return;
        }
        // Returning would destroy the socket and close the connection; the loop keeps it open,
        // reading nothing, until the destructor asks it to stop.
        while (!m_stop)
            QThread::msleep(10);
    }

    // Atomic because the destructor writes it on one thread while serve() reads it on another.
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    std::thread m_thread;
};

// Sets the port and leaves the rest at its defaults. The connection is not open yet: Open() or the
// first Execute() connects it.
std::unique_ptr<SocketConnection> connectionTo(quint16 port)
{
    auto connection = std::make_unique<SocketConnection>();
    connection->SetPort(port);
    return connection;
}

// Turns the outcome into text for comparison. An action that throws nothing gives "(sin error)",
// and exceptions not derived from Exception pass through.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return QStringLiteral("(sin error)");
}

} // namespace SocketConnectionTest

using namespace SocketConnectionTest;

TEST_P(EveryKindOverTcp, EveryVariantKindComesBackUnchanged)
{
    // Declared outside the if so that the certificate object lives until the test ends.
    std::unique_ptr<TlsTestFiles> tls;
    ServerOptions options;
    if (GetParam() == Transport::Tls) {
        tls = std::make_unique<TlsTestFiles>();
        if (!tls->error.isEmpty())
            GTEST_SKIP() << "Sin certificado de prueba: " << tls->error.toStdString();
        options.certificateFile = tls->certificate;
        options.privateKeyFile = tls->key;
    }
    TestServer server(echoFactory(), options);
    auto connection = connectionTo(server.port());
    connection->SetIntrcpt(GetParam() != Transport::Plain);
    if (tls)
        connection->SetCaFile(tls->certificate);
    // The values share one connection, so a reply read too short or too long would also upset the
    // ones after it.
    for (const Variant& value : EveryKind)
        EXPECT_EQ(echo(*connection, value), value) << value.debugText().left(80).toStdString();
    EXPECT_TRUE(connection->Connected());
}

INSTANTIATE_TEST_SUITE_P(Transports, EveryKindOverTcp,
                         ::testing::Values(Transport::Plain, Transport::Intrcpt, Transport::Tls));

TEST_F(SocketConnectionSuite, TlsServerIsTrustedOnlyThroughTheConfiguredAuthority)
{
    // Two separate certificates: the server presents the first, and the client is told to trust
    // the second, so the handshake must fail.
    TlsTestFiles tls;
    TlsTestFiles stranger;
    if (!tls.error.isEmpty() || !stranger.error.isEmpty())
        GTEST_SKIP() << "Sin certificado de prueba: " << tls.error.toStdString();
    ServerOptions options;
    options.certificateFile = tls.certificate;
    options.privateKeyFile = tls.key;
    TestServer server(echoFactory(), options);

    auto wrongAuthority = connectionTo(server.port());
    wrongAuthority->SetCaFile(stranger.certificate);
    EXPECT_THROW(wrongAuthority->Open(), EConnectionError);
    EXPECT_FALSE(wrongAuthority->Connected());

    // A client with no CA file talks to a TLS server here. The two limits of 3 seconds keep the
    // test short if neither side makes sense of the other.
    auto plain = connectionTo(server.port());
    plain->SetConnectTimeout(3000);
    plain->SetReplyTimeout(3000);
    EXPECT_THROW(plain->Open(), EConnectionError);
}

TEST_F(SocketConnectionSuite, ServerRefusalsAndUnreachableServersRaiseSpanishErrors)
{
    ServerOptions options;
    // With room for one connection, the first client holds the only place and the second is
    // refused while opening.
    options.maxConnections = 1;
    TestServer server(echoFactory(), options);
    auto first = connectionTo(server.port());
    VariantArray none;
    EXPECT_EQ(errorOf([&] { first->Execute(QStringLiteral("echo"), QStringLiteral("fail"), none); }),
              QStringLiteral("El proveedor no existe."));
    // A refused request leaves the connection usable.
    EXPECT_TRUE(first->Connected());
    EXPECT_EQ(echo(*first, 7), Variant(7));

    auto second = connectionTo(server.port());
    EXPECT_EQ(errorOf([&] { second->Open(); }),
              QStringLiteral("El servidor de aplicaciones no admite más conexiones en este momento (máximo 1). "
                             "Intente nuevamente más tarde."));

    // Finds a port where nobody listens: the system assigns a free one, its number is read while
    // the listener is still open, and closing it makes later connections be refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 deadPort = closed.serverPort();
    closed.close();
    auto nobody = connectionTo(deadPort);
    EXPECT_EQ(errorOf([&] { nobody->Open(); }),
              QStringLiteral("No se pudo conectar con el servidor de aplicaciones en 127.0.0.1:%1: el servidor "
                             "rechazó la conexión")
                  .arg(deadPort));
}

TEST_F(SocketConnectionSuite, AConnectionTheServerNeverAcceptsEndsAtTheConnectTimeout)
{
    // A listener whose queue is full drops the next connection's first packet
    // and never answers it.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // With a backlog of 0, the connection made below is enough to fill the queue, because nothing
    // here calls accept. It has to stay open until the timed attempt is over.
    ASSERT_EQ(::listen(listener, 0), 0);
    // The bind asked for port 0, so the port really assigned has to be read back before anyone can
    // connect to it.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int queued = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const quint16 port = ntohs(address.sin_port);
    auto connection = connectionTo(port);
    connection->SetConnectTimeout(300);
    EXPECT_EQ(errorOf([&] { connection->Open(); }),
              QStringLiteral("No se pudo conectar con el servidor de aplicaciones en 127.0.0.1:%1: se agotó el "
                             "tiempo de espera")
                  .arg(port));
    EXPECT_FALSE(connection->Connected());
    ::close(queued);
    ::close(listener);
}

TEST_F(SocketConnectionSuite, ALostOrSilentServerEndsTheSessionWithASpanishError)
{
    // A dropped connection ends the call by itself: its wait is long, so a
    // loaded machine never turns the drop into a time-out.
    const struct {
        BrokenServer::Behaviour behaviour;
        int replyTimeout;
        QString message;
    } cases[] = {
        {BrokenServer::DropsMidRequest, 60000,
         QStringLiteral("Se perdió la conexión con el servidor de aplicaciones. La "
                        "sesión terminó: ingrese nuevamente al sistema.")},
        {BrokenServer::NeverAnswers, 500,
         QStringLiteral("El servidor de aplicaciones no respondió a tiempo. La sesión "
                        "terminó: ingrese nuevamente al sistema.")},
    };
    // A request larger than the system's buffers waits for a server that
    // reads nothing as long as a reply would.
    const Variant large(randomBytes(qsizetype(17) << 20));
    for (const auto& item : cases) {
        for (const Variant& request : {Variant(1), large}) {
            // A BrokenServer serves a single connection, so each of the four combinations of
            // behaviour and request size gets its own.
            BrokenServer server(item.behaviour);
            auto connection = connectionTo(server.port());
            connection->Open();
            // Only the call is timed: a loaded machine may be slow to say hello.
            connection->SetReplyTimeout(item.replyTimeout);
            // Catching EConnectionLost itself checks the type as well as the text; another
            // exception would escape and fail the test.
            try {
                echo(*connection, request);
                ADD_FAILURE() << "the call returned";
            } catch (const EConnectionLost& error) {
                EXPECT_EQ(error.message(), item.message);
            }
            EXPECT_FALSE(connection->Connected());
        }
    }
}

// Opening again a connection that dropped, and finding the server gone, is
// the lost session once more, never a plain failure to connect.
TEST_F(SocketConnectionSuite, ADroppedConnectionThatCannotBeOpenedAgainStillEndsTheSession)
{
    std::unique_ptr<SocketConnection> connection;
    quint16 port = 0;
    {
        // The inner block ends the server: its destructor joins the thread, the listener is gone,
        // and the same port then refuses connections. The client and the port number are declared
        // outside to outlive it.
        BrokenServer server(BrokenServer::DropsMidRequest);
        port = server.port();
        connection = connectionTo(port);
        connection->Open();
        EXPECT_THROW(echo(*connection, 1), EConnectionLost);
    }
    try {
        connection->Open();
        ADD_FAILURE() << "the connection opened";
    } catch (const EConnectionLost& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("No se pudo conectar con el servidor de aplicaciones en 127.0.0.1:%1: el servidor "
                                 "rechazó la conexión. La sesión terminó: ingrese nuevamente al sistema.")
                      .arg(port));
    }
    // Closed by the client, it connects afresh: a refusal is a plain one.
    connection->Close();
    EXPECT_EQ(errorOf([&] { connection->Open(); }),
              QStringLiteral("No se pudo conectar con el servidor de aplicaciones en 127.0.0.1:%1: el servidor "
                             "rechazó la conexión")
                  .arg(port));
}

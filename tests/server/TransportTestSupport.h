#pragma once

// Shared by the transport tests of the server and of the connections: a
// listener on its own thread, a raw frame client and a small echo handler.

#include "common/Exceptions.h"
#include "packet/Frame.h"
#include "packet/Protocol.h"
#include "server/RequestHandler.h"
#include "server/ServerListener.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace TransportTestSupport {

inline void EnsureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "transport_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Methods of module "echo": "echo" returns its arguments; "twice" doubles
// argument 0 in place; "login" makes argument 0 the session's user; "fail" refuses in Spanish; "sleep" waits argument 0 ms;
// "crash" throws a non-Exception.
class EchoHandler : public RequestHandler
{
public:
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> created{0};

    EchoHandler()
    {
        ++alive;
        ++created;
    }
    ~EchoHandler() override { --alive; }

    Reply handle(const Request& request) override
    {
        const QString method = request.method.toString();
        Reply reply;
        if (method == QLatin1String("echo")) {
            reply.result = request.arguments;
        } else if (method == QLatin1String("twice")) {
            reply.changedArguments = {{0, request.arguments.at(0).toInt() * 2}};
        } else if (method == QLatin1String("sleep")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(request.arguments.at(0).toInt()));
            reply.result = true;
        } else if (method == QLatin1String("login")) {
            m_user = request.arguments.at(0).toString();
            reply.result = true;
        } else if (method == QLatin1String("fail")) {
            throw Exception(QStringLiteral("El proveedor no existe."));
        } else if (method == QLatin1String("crash")) {
            throw std::runtime_error("boom");
        } else {
            throw Exception(QStringLiteral("Método desconocido."));
        }
        return reply;
    }
    QString sessionUserName() const override { return m_user; }

private:
    QString m_user;
};

inline RequestHandlerFactory echoFactory()
{
    return [](const ConnectionInfo&) { return std::make_unique<EchoHandler>(); };
}

// A ServerListener running on a thread of its own, as in qntrsvr, so that the
// test thread can block as a client does.
class TestServer
{
public:
    explicit TestServer(RequestHandlerFactory factory = echoFactory(), ServerOptions options = ServerOptions())
    {
        EnsureCoreApplication();
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QString failure;
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_listener = std::make_unique<ServerListener>(options, factory);
                try {
                    m_listener->start();
                    m_port = m_listener->serverPort();
                } catch (const Exception& error) {
                    failure = error.message();
                }
            },
            Qt::BlockingQueuedConnection);
        if (!failure.isEmpty())
            throw Exception(failure);
    }
    ~TestServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { m_listener.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }
    int connectionCount()
    {
        int count = 0;
        QMetaObject::invokeMethod(&m_context, [&] { count = m_listener->connectionCount(); },
                                  Qt::BlockingQueuedConnection);
        return count;
    }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<ServerListener> m_listener;
    quint16 m_port = 0;
};

// How long a blocking wait of a test may take before the test fails: only a
// failing test ever waits this long, so it is generous for loaded machines.
inline constexpr int FailAfterMs = 30000;

// Speaks frames over a blocking socket; for tests that misbehave on purpose.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(FailAfterMs);
    }

    void sendBytes(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(FailAfterMs);
    }
    void sendMessage(quint32 id, const QByteArray& message, bool compress = false)
    {
        sendBytes(encodeFrames(id, message, compress, MaxRequestSize));
    }
    Reply hello(bool compress = false, int version = ProtocolVersion)
    {
        sendMessage(0, encodeHello(Hello{version, compress}));
        return readReply();
    }
    Reply call(const Request& request)
    {
        sendMessage(++m_lastId, encodeRequest(request));
        return readReply();
    }
    // Throws Exception when the server closed the connection instead.
    Reply readReply(int timeoutMs = FailAfterMs)
    {
        for (;;) {
            if (std::optional<FrameMessage> message = m_decoder.takeMessage())
                return decodeReply(message->data);
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(timeoutMs))
                throw Exception(QStringLiteral("closed"));
            const QByteArray bytes = m_socket.readAll();
            m_bytesReceived += bytes.size();
            m_decoder.feed(bytes);
        }
    }
    qint64 bytesReceived() const { return m_bytesReceived; }
    // The server closed the connection (within the time given).
    bool closedByServer(int timeoutMs = FailAfterMs)
    {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        m_socket.waitForDisconnected(timeoutMs);
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }

private:
    QTcpSocket m_socket;
    FrameDecoder m_decoder{MaxReplySize};
    quint32 m_lastId = 0;
    qint64 m_bytesReceived = 0;
};

} // namespace TransportTestSupport

#pragma once

#include "packet/Frame.h"
#include "packet/Protocol.h"
#include "common/Variant.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class IAppServer;
class RemoteAppServer;

// Long enough for the longest listing; a server that is alive but stuck
// still ends the wait.
inline constexpr int DefaultReplyTimeoutMs = 10 * 60 * 1000;
inline constexpr int DefaultConnectTimeoutMs = 15000;

// The client's end of a connection to the application server: a hello on
// connect, then blocking request/reply on the calling thread. The GUI thread
// waits without a nested event loop, as the original did; the only way to a
// second call while one is in flight is from inside the wait, and that call is
// refused. Concrete connections (socket, in-process) give the byte stream.
class RemoteConnection
{
public:
    explicit RemoteConnection(QString serverName = QStringLiteral("rdmMain"));
    virtual ~RemoteConnection();
    RemoteConnection(const RemoteConnection&) = delete;
    RemoteConnection& operator=(const RemoteConnection&) = delete;

    bool Connected() const { return m_device != nullptr; }
    // Timers skip their tick while this holds.
    bool IsCallInFlight() const { return m_callInFlight; }
    void SetConnected(bool connected);
    // Raises EConnectionError with a Spanish message when the server cannot be
    // reached or refuses the connection. Like a request, neither may run while
    // a request is in flight.
    void Open();
    void Close();

    const QString& ServerName() const { return m_serverName; }
    // Deflates every frame both ways; applies from the next connect.
    bool Compression() const { return m_compression; }
    void SetCompression(bool compression) { m_compression = compression; }
    void SetReplyTimeout(int milliseconds) { m_replyTimeoutMs = milliseconds; }
    void SetConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }

    // One request to a server module; connects first when needed. Arguments
    // the server changed come back in arguments. The server's refusal raises
    // EAppServerError with its message; a lost connection, a reply that breaks
    // the protocol, a connection that cannot be opened again after one of
    // those, or a server that does not know the session, EConnectionLost.
    Variant Execute(const QString& module, const Variant& method, VariantArray& arguments);

    // The main module ("rdmMain"), and any module by name. The proxies live as
    // long as the connection object, across reconnects.
    IAppServer& GetServer();
    IAppServer& AppServerOf(const QString& module);

protected:
    // Connects and returns a stream ready for the hello (TLS already agreed).
    virtual std::unique_ptr<QIODevice> connectDevice(QDeadlineTimer deadline) = 0;
    // After the stream is gone: concrete connections release what they hold.
    virtual void deviceClosed() {}
    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    // Close without the in-flight check, for destructors and lost connections.
    void dropDevice();

private:
    void refuseNestedCall() const;
    void openIfNeeded();
    void send(quint32 messageId, const QByteArray& message, QDeadlineTimer deadline);
    FrameMessage receive(QDeadlineTimer deadline);
    // Waits for bytes and reads what arrived into the decoder; false when the
    // time ran out, the peer closed or the device failed.
    bool receiveSome(QDeadlineTimer deadline);
    Reply exchange(quint32 messageId, const QByteArray& message);
    [[noreturn]] void connectionLost(const QDeadlineTimer& deadline, const QString& reason = QString());
    // The stream no longer follows the protocol: it is closed, with the session.
    [[noreturn]] void breakConnection(const QString& reason);

    QString m_serverName;
    bool m_compression = false;
    int m_replyTimeoutMs = DefaultReplyTimeoutMs;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    std::unique_ptr<QIODevice> m_device;
    std::optional<FrameDecoder> m_decoder;
    // Where the socket's bytes arrive, kept between calls: a fresh buffer of
    // the direct read's size would be allocated and freed on every call.
    QByteArray m_arriving;
    quint32 m_nextMessageId = 1;
    bool m_callInFlight = false;
    // The last stream ended by a failure rather than by Close(): the server
    // dropped the session with it.
    bool m_broken = false;
    std::map<QString, std::unique_ptr<RemoteAppServer>> m_servers;
};

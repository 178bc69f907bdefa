#include "midas/RemoteConnection.h"

#include "midas/BlockingSocket.h"
#include "midas/ConnectionErrors.h"
#include "midas/RemoteAppServer.h"
#include "packet/NoSessionRefusal.h"
#include "packet/SocketWrite.h"


#include <algorithm>

namespace RemoteConnectionUnit {

const QString SessionEndedText = QStringLiteral("La sesión terminó: ingrese nuevamente al sistema.");

// Room for the direct reads of ordinary replies.
constexpr qsizetype MaxKeptArrivingBytes = qsizetype(256) << 10;

// Clears the in-flight mark on every way out of a call.
class CallInFlight
{
public:
    explicit CallInFlight(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CallInFlight() { m_flag = false; }
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;

private:
    bool& m_flag;
};

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace RemoteConnectionUnit

RemoteConnection::RemoteConnection(QString serverName) : m_serverName(std::move(serverName)) {}

RemoteConnection::~RemoteConnection() = default;

void RemoteConnection::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

void RemoteConnection::Open()
{
    using namespace RemoteConnectionUnit;
    refuseNestedCall();
    CallInFlight inFlight(m_callInFlight);
    openIfNeeded();
}

void RemoteConnection::Close()
{
    refuseNestedCall();
    dropDevice();
    m_broken = false;
}

void RemoteConnection::refuseNestedCall() const
{
    if (m_callInFlight)
        throw EConnectionError(QStringLiteral("Hay otra llamada al servidor de aplicaciones en curso. Espere a que "
                                              "termine e intente nuevamente."));
}

void RemoteConnection::openIfNeeded()
{
    using namespace RemoteConnectionUnit;
    if (m_device)
        return;
    const bool reopening = m_broken;
    try {
        m_device = connectDevice(QDeadlineTimer(m_connectTimeoutMs));
        m_decoder.emplace(MaxReplySize);
        m_nextMessageId = 1;
        Reply welcome;
        try {
            welcome = exchange(0, encodeHello(Hello{ProtocolVersion, m_compression}));
        } catch (const EConnectionLost&) {
            throw EConnectionError(QStringLiteral("El servidor de aplicaciones cerró la conexión sin atenderla."));
        }
        if (!welcome.ok) {
            dropDevice();
            throw EConnectionError(welcome.errorMessage);
        }
    } catch (const EConnectionError& failure) {
        // Opening again a connection that broke: whatever stops it, the
        // session went with the old one.
        m_broken = reopening;
        if (!reopening)
            throw;
        QString message = failure.message();
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        throw EConnectionLost(message + QLatin1Char(' ') + SessionEndedText);
    }
    m_broken = false;
}

void RemoteConnection::dropDevice()
{
    if (!m_device)
        return;
    m_device->close();
    m_device.reset();
    m_decoder.reset();
    deviceClosed();
}

Variant RemoteConnection::Execute(const QString& module, const Variant& method, VariantArray& arguments)
{
    using namespace RemoteConnectionUnit;
    refuseNestedCall();
    CallInFlight inFlight(m_callInFlight);
    openIfNeeded();
    const Reply reply = exchange(m_nextMessageId++, encodeRequest(Request{module, method, arguments}));
    if (!reply.ok) {
        // The session is gone on the server although the connection is up.
        if (reply.errorMessage.endsWith(NoSessionRefusal))
            throw EConnectionLost(reply.errorMessage);
        throw EAppServerError(reply.errorMessage);
    }
    for (const auto& [index, value] : reply.changedArguments) {
        if (index >= arguments.size())
            breakConnection(QStringLiteral("La respuesta del servidor no tiene la forma esperada."));
        arguments[index] = value;
    }
    return reply.result;
}

Reply RemoteConnection::exchange(quint32 messageId, const QByteArray& message)
{
    const QDeadlineTimer deadline(m_replyTimeoutMs);
    send(messageId, message, deadline);
    FrameMessage received = receive(deadline);
    if (received.id != messageId)
        breakConnection(QStringLiteral("El servidor de aplicaciones respondió a otro pedido."));
    try {
        // A large packet keeps the message's memory rather than a copy of it.
        return decodeReply(std::move(received.data));
    } catch (const EPacketError& error) {
        breakConnection(error.message());
    }
}

void RemoteConnection::send(quint32 messageId, const QByteArray& message, QDeadlineTimer deadline)
{
    using namespace RemoteConnectionUnit;
    QByteArray frames;
    try {
        frames = encodeFrames(messageId, message, m_compression, MaxRequestSize);
    } catch (const EFrameError& error) {
        // Too large to send: nothing went out, the connection stays usable.
        throw EConnectionError(error.message());
    }
    // Straight to the socket; waiting for it to become writable costs a poll
    // for every request.
    if (!WriteFramesNow(*m_device, frames))
        connectionLost(deadline);
    while (m_device->bytesToWrite() > 0) {
        if (!m_device->waitForBytesWritten(remainingMs(deadline)))
            connectionLost(deadline);
    }
}

FrameMessage RemoteConnection::receive(QDeadlineTimer deadline)
{
    for (;;) {
        if (std::optional<FrameMessage> message = m_decoder->takeMessage())
            return std::move(*message);
        bool arrived = false;
        try {
            arrived = receiveSome(deadline);
        } catch (const EFrameError& error) {
            connectionLost(deadline, error.message());
        }
        if (!arrived)
            connectionLost(deadline);
    }
}

bool RemoteConnection::receiveSome(QDeadlineTimer deadline)
{
    using namespace RemoteConnectionUnit;
    const qint64 wanted = m_decoder->bytesWanted();
    // A plain TCP connection waits in its read. Small reads take what else
    // arrived as well; a large frame goes straight into its message.
    if (auto* socket = qobject_cast<BlockingSocket*>(m_device.get())) {
        if (wanted >= BlockingSocket::MinRead) {
            const qint64 got = socket->receiveInto(m_decoder->room(), wanted, remainingMs(deadline));
            if (got > 0)
                m_decoder->received(got);
            return got >= 0;
        }
        // Emptied, not released: its room serves the next read.
        m_arriving.resize(0);
        if (!socket->receive(wanted, remainingMs(deadline), m_arriving))
            return false;
        m_decoder->feed(m_arriving);
        // A large reply's room is not kept for the connection's life.
        if (m_arriving.capacity() > MaxKeptArrivingBytes)
            m_arriving = QByteArray();
        return true;
    }
    // Any other device through Qt, keeping the bytes in its buffer until they
    // are read into the decoder's room.
    if (m_device->bytesAvailable() <= 0)
        return m_device->waitForReadyRead(remainingMs(deadline));
    const qint64 got = m_device->read(m_decoder->room(), std::min(m_device->bytesAvailable(), wanted));
    if (got > 0)
        m_decoder->received(got);
    return got >= 0;
}

void RemoteConnection::breakConnection(const QString& reason)
{
    using namespace RemoteConnectionUnit;
    dropDevice();
    m_broken = true;
    throw EConnectionLost(reason + QLatin1Char(' ') + SessionEndedText);
}

void RemoteConnection::connectionLost(const QDeadlineTimer& deadline, const QString& reason)
{
    using namespace RemoteConnectionUnit;
    dropDevice();
    m_broken = true;
    QString message;
    if (!reason.isEmpty())
        message = reason + QLatin1Char(' ');
    else if (deadline.hasExpired())
        message = QStringLiteral("El servidor de aplicaciones no respondió a tiempo. ");
    else
        message = QStringLiteral("Se perdió la conexión con el servidor de aplicaciones. ");
    throw EConnectionLost(message + SessionEndedText);
}

IAppServer& RemoteConnection::GetServer()
{
    if (!m_callInFlight)
        Open();
    return AppServerOf(m_serverName);
}

IAppServer& RemoteConnection::AppServerOf(const QString& module)
{
    std::unique_ptr<RemoteAppServer>& server = m_servers[module];
    if (!server)
        server = std::make_unique<RemoteAppServer>(*this, module);
    return *server;
}

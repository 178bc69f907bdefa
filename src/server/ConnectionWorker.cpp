#include "server/ConnectionWorker.h"

#include "common/Exceptions.h"
#include "packet/SocketWrite.h"
#include "server/PlainSocket.h"
#include "server/ServerLog.h"

#include <QAbstractSocket>
#include <QHostAddress>

#include <algorithm>

namespace ConnectionWorkerUnit {

// A client that is refused but does not read its refusal is cut off after this.
constexpr int GracefulCloseTimeoutMs = 5000;
// A client that sends requests without reading the replies is not read any
// further until this much of them has gone out.
constexpr qint64 MaxUnsentReplyBytes = qint64(64) << 20;
// How often a connection thread looks whether the server is stopping.
constexpr int StopPollIntervalMs = 100;

const QString InternalErrorMessage = QStringLiteral("Error interno del servidor de aplicaciones.");

QString loginReason() { return QStringLiteral("sin iniciar sesión en el tiempo permitido"); }

QString describePeer(const QHostAddress& address, quint16 port)
{
    return address.toString() + QLatin1Char(':') + QString::number(port);
}

// " (usuario ana)" once someone logged in on the connection.
QString userOfLog(const RequestHandler& handler)
{
    const QString user = handler.sessionUserName();
    return user.isEmpty() ? QString() : QStringLiteral(" (usuario %1)").arg(user);
}

} // namespace ConnectionWorkerUnit

ConnectionLimits ConnectionLimits::messageOnly(int messageTimeoutMs)
{
    return ConnectionLimits{messageTimeoutMs, 0, 0, 0};
}

ConnectionWorker::ConnectionWorker(QIODevice& device, ConnectionInfo info, RequestHandlerFactory handlerFactory,
                                   ConnectionLimits limits)
    : m_device(device)
    , m_info(std::move(info))
    , m_handlerFactory(std::move(handlerFactory))
    , m_limits(limits)
    , m_bufferCharge(m_info.memory.get())
{
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(limits.messageTimeoutMs);
    connect(&m_messageTimer, &QTimer::timeout, this,
            [this] { closeNow(QStringLiteral("mensaje sin terminar en el tiempo permitido")); });
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] {
        if (m_stepDeadline.hasExpired())
            closeNow(m_stepReason);
        else
            m_stepTimer.start(int(std::max<qint64>(1, m_stepDeadline.remainingTime())));
    });
}

ConnectionWorker::~ConnectionWorker() = default;

void ConnectionWorker::start()
{
    connect(&m_device, &QIODevice::readyRead, this, &ConnectionWorker::readAvailable);
    connect(&m_device, &QIODevice::bytesWritten, this, &ConnectionWorker::readAvailable);
    connect(&m_device, &QIODevice::readChannelFinished, this, &ConnectionWorker::finish);
    if (auto* socket = qobject_cast<QAbstractSocket*>(&m_device)) {
        connect(socket, &QAbstractSocket::disconnected, this, &ConnectionWorker::finish);
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError)
                closeNow(socket->errorString());
        });
    } else if (auto* plain = qobject_cast<PlainSocket*>(&m_device)) {
        connect(plain, &PlainSocket::disconnected, this, &ConnectionWorker::finish);
        connect(plain, &PlainSocket::errorOccurred, this, &ConnectionWorker::closeNow);
    }
    ServerLog(QStringLiteral("Conexión %1 desde %2: abierta.").arg(m_info.id).arg(m_info.peer));
    armStepTimer(m_limits.helloTimeoutMs, QStringLiteral("sin saludo en el tiempo permitido"));
    readAvailable();
}

void ConnectionWorker::armStepTimer(int timeoutMs, const QString& reason)
{
    if (timeoutMs <= 0) {
        m_stepTimer.stop();
        return;
    }
    m_stepDeadline.setRemainingTime(timeoutMs);
    // The same step's limit only moves on: the timer looks at the deadline
    // when it fires, instead of being restarted for every request.
    if (m_stepTimer.isActive() && reason == m_stepReason)
        return;
    m_stepReason = reason;
    m_stepTimer.start(timeoutMs);
}

bool ConnectionWorker::chargeBuffer()
{
    return m_bufferCharge.resize(m_decoder.bytesCommitted());
}

void ConnectionWorker::readAvailable()
{
    using namespace ConnectionWorkerUnit;
    const auto backlogged = [this] { return m_device.bytesToWrite() >= MaxUnsentReplyBytes; };
    try {
        while (!m_closing && !backlogged()) {
            if (const std::optional<FrameMessage> message = m_decoder.takeMessage()) {
                // The message stays charged until it is answered.
                handleMessage(*message);
                chargeBuffer();
                continue;
            }
            const qint64 available = m_device.bytesAvailable();
            if (available <= 0)
                break;
            if (!chargeBuffer()) {
                closeNow(QStringLiteral("el mensaje supera la memoria disponible para la conexión"));
                return;
            }
            // Never more than the current frame: a client cannot make the
            // server buffer requests it has not read yet.
            const QByteArray chunk = m_device.read(std::min(available, m_decoder.bytesWanted()));
            if (chunk.isEmpty())
                break;
            m_decoder.feed(chunk);
        }
    } catch (const EFrameError& error) {
        closeNow(QStringLiteral("trama rechazada: %1").arg(error.message()));
        return;
    }
    if (m_closing)
        return;
    // The limit runs from a message's first byte, however it trickles in.
    // While replies wait to go out the client's message waits too, through
    // no fault of its own.
    if (!m_decoder.isPartial() || backlogged())
        m_messageTimer.stop();
    else if (!m_messageTimer.isActive() && m_limits.messageTimeoutMs > 0)
        m_messageTimer.start();
}

void ConnectionWorker::handleMessage(const FrameMessage& message)
{
    if (m_greeted)
        serve(message);
    else
        greet(message);
}

void ConnectionWorker::greet(const FrameMessage& message)
{
    using namespace ConnectionWorkerUnit;
    Hello hello;
    try {
        hello = decodeHello(message.data);
    } catch (const EPacketError& error) {
        send(message.id, Reply::failure(error.message()));
        closeAfterReply(QStringLiteral("saludo inválido"));
        return;
    }
    if (hello.version != ProtocolVersion) {
        send(message.id, Reply::failure(QStringLiteral("La versión del programa (protocolo %1) no es compatible con "
                                                       "la del servidor de aplicaciones (protocolo %2).")
                                             .arg(hello.version)
                                             .arg(ProtocolVersion)));
        closeAfterReply(QStringLiteral("versión de protocolo %1").arg(hello.version));
        return;
    }
    m_compress = hello.compress;
    try {
        m_handler = m_handlerFactory(m_info);
    } catch (const Exception& error) {
        send(message.id, Reply::failure(error.message()));
        closeAfterReply(error.message());
        return;
    } catch (const std::exception& error) {
        send(message.id, Reply::failure(InternalErrorMessage));
        closeAfterReply(QString::fromLocal8Bit(error.what()));
        return;
    }
    Reply welcome;
    welcome.result = ProtocolVersion;
    send(message.id, welcome);
    m_greeted = true;
    afterRequest();
}

void ConnectionWorker::afterRequest()
{
    using namespace ConnectionWorkerUnit;
    const bool loggedIn = m_handler->hasSession();
    m_decoder.setMaxMessageSize(loggedIn ? MaxRequestSize : MaxRequestSizeBeforeLogin);
    if (loggedIn)
        armStepTimer(m_limits.idleTimeoutMs, QStringLiteral("inactiva por más del tiempo permitido"));
    else if (m_loggedIn || m_stepReason != loginReason())
        armStepTimer(m_limits.loginTimeoutMs, loginReason());
    m_loggedIn = loggedIn;
}

void ConnectionWorker::serve(const FrameMessage& message)
{
    using namespace ConnectionWorkerUnit;
    Request request;
    Reply reply;
    // What the log may add to a failure that the client does not see.
    QString internalDetail;
    // Whatever the message declares, what it decodes to gets no more than
    // what is left of the connection's memory.
    RequestMemory requestMemory(m_info.memory.get());
    try {
        request = RequestMemory::decode(message.data.size(),
                                        [&](DecodeBudget& budget) { return decodeRequest(message.data, budget); });
        reply = m_handler->handle(request);
    } catch (const Exception& error) {
        reply = Reply::failure(error.message());
    } catch (const std::exception& error) {
        reply = Reply::failure(InternalErrorMessage);
        internalDetail = QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(error.what()));
    }
    if (!reply.ok)
        ServerLog(QStringLiteral("Conexión %1%2: %3 falló: %4%5")
                      .arg(m_info.id)
                      .arg(userOfLog(*m_handler),
                           request.module.isEmpty() ? QStringLiteral("pedido") : request.describe(),
                           reply.errorMessage, internalDetail));
    send(message.id, reply);
    afterRequest();
}

void ConnectionWorker::send(quint32 messageId, const Reply& reply)
{
    // Out now rather than on the next turn of the event loop: the client is
    // waiting for it. A refused write shows as the socket's error.
    try {
        WriteMessageNow(m_device, messageId, encodeReplyPieces(reply), m_compress, MaxReplySize);
        return;
    } catch (const EPacketError& error) {
        // A reply too large or holding what cannot travel: nothing of it went
        // out, and the client gets the reason instead of a broken connection.
        ServerLog(QStringLiteral("Conexión %1: no se pudo enviar la respuesta: %2").arg(m_info.id).arg(error.message()));
        WriteFramesNow(m_device,
                       encodeFrames(messageId, encodeReply(Reply::failure(error.message())), m_compress, MaxReplySize));
    }
}

void ConnectionWorker::closeAfterReply(const QString& reason)
{
    using namespace ConnectionWorkerUnit;
    beginClosing(reason);
    auto* socket = qobject_cast<QAbstractSocket*>(&m_device);
    auto* plain = qobject_cast<PlainSocket*>(&m_device);
    if (!socket && !plain) {
        m_device.close();
        finish();
        return;
    }
    QTimer::singleShot(GracefulCloseTimeoutMs, this, [this] { closeNow(m_closeReason); });
    if (socket)
        socket->disconnectFromHost();
    else
        plain->disconnectFromHost();
}

void ConnectionWorker::closeNow(const QString& reason)
{
    beginClosing(reason);
    if (auto* socket = qobject_cast<QAbstractSocket*>(&m_device))
        socket->abort();
    else
        m_device.close(); // a plain socket closes at once
    finish();
}

void ConnectionWorker::beginClosing(const QString& reason)
{
    if (m_closeReason.isEmpty())
        m_closeReason = reason;
    m_closing = true;
    m_messageTimer.stop();
    m_stepTimer.stop();
}

void ConnectionWorker::finish()
{
    if (m_finished)
        return;
    beginClosing(QStringLiteral("cerrada por el cliente"));
    m_finished = true;
    ServerLog(QStringLiteral("Conexión %1: cerrada (%2).").arg(m_info.id).arg(m_closeReason));
    emit finished();
}

ConnectionThread::ConnectionThread(DeviceFactory deviceFactory, ConnectionInfo info,
                                   RequestHandlerFactory handlerFactory, ConnectionLimits limits)
    : m_deviceFactory(std::move(deviceFactory))
    , m_info(std::move(info))
    , m_handlerFactory(std::move(handlerFactory))
    , m_limits(limits)
{
}

ConnectionThread::ConnectionThread(DeviceFactory deviceFactory, ConnectionInfo info,
                                   RequestHandlerFactory handlerFactory, int idleFrameTimeoutMs)
    : ConnectionThread(std::move(deviceFactory), std::move(info), std::move(handlerFactory),
                       ConnectionLimits::messageOnly(idleFrameTimeoutMs))
{
}

ConnectionThread::~ConnectionThread()
{
    requestStop();
    wait();
}

void ConnectionThread::requestStop()
{
    requestInterruption();
}

void ConnectionThread::run()
{
    using namespace ConnectionWorkerUnit;
    std::unique_ptr<QIODevice> device;
    try {
        device = m_deviceFactory();
    } catch (const Exception& error) {
        ServerLog(QStringLiteral("Conexión %1: no se pudo abrir: %2").arg(m_info.id).arg(error.message()));
        return;
    }
    if (auto* socket = qobject_cast<QAbstractSocket*>(device.get())) {
        m_info.peer = describePeer(socket->peerAddress(), socket->peerPort());
        m_info.peerAddress = socket->peerAddress().toString();
    } else if (auto* plain = qobject_cast<PlainSocket*>(device.get())) {
        m_info.peer = describePeer(plain->peerAddress(), plain->peerPort());
        m_info.peerAddress = plain->peerAddress().toString();
    }
    ConnectionWorker worker(*device, m_info, m_handlerFactory, m_limits);
    connect(&worker, &ConnectionWorker::finished, &worker, [this] { quit(); });
    // The stop request comes from another thread, possibly before the loop
    // runs; polling the interruption flag on the loop cannot miss it.
    QTimer stopPoll;
    stopPoll.setInterval(StopPollIntervalMs);
    connect(&stopPoll, &QTimer::timeout, &worker, [this] {
        if (isInterruptionRequested())
            quit();
    });
    stopPoll.start();
    worker.start();
    if (!worker.isFinished())
        exec();
}

#include "moc_ConnectionWorker.cpp"

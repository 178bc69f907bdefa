#include "server/ConnectionWorker.h"

#include "common/Exceptions.h"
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

QString describePeer(const QAbstractSocket& socket)
{
    return socket.peerAddress().toString() + QLatin1Char(':') + QString::number(socket.peerPort());
}

} // namespace ConnectionWorkerUnit

ConnectionWorker::ConnectionWorker(QIODevice& device, ConnectionInfo info, RequestHandlerFactory handlerFactory,
                                   int idleFrameTimeoutMs)
    : m_device(device)
    , m_info(std::move(info))
    , m_handlerFactory(std::move(handlerFactory))
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleFrameTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this,
            [this] { closeNow(QStringLiteral("trama incompleta sin actividad")); });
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
    }
    ServerLog(QStringLiteral("Conexión %1 desde %2: abierta.").arg(m_info.id).arg(m_info.peer));
    readAvailable();
}

void ConnectionWorker::readAvailable()
{
    using namespace ConnectionWorkerUnit;
    const auto backlogged = [this] { return m_device.bytesToWrite() >= MaxUnsentReplyBytes; };
    try {
        while (!m_closing && !backlogged()) {
            if (const std::optional<FrameMessage> message = m_decoder.takeMessage()) {
                handleMessage(*message);
                continue;
            }
            const qint64 available = m_device.bytesAvailable();
            if (available <= 0)
                break;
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
    // While replies wait to go out the client's frame waits too, through no
    // fault of its own.
    if (m_decoder.isPartial() && !backlogged())
        m_idleTimer.start();
    else
        m_idleTimer.stop();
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
}

void ConnectionWorker::serve(const FrameMessage& message)
{
    using namespace ConnectionWorkerUnit;
    Request request;
    Reply reply;
    // What the log may add to a failure that the client does not see.
    QString internalDetail;
    try {
        request = decodeRequest(message.data);
        reply = m_handler->handle(request);
    } catch (const Exception& error) {
        reply = Reply::failure(error.message());
    } catch (const std::exception& error) {
        reply = Reply::failure(InternalErrorMessage);
        internalDetail = QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(error.what()));
    }
    if (!reply.ok)
        ServerLog(QStringLiteral("Conexión %1: %2 falló: %3%4")
                      .arg(m_info.id)
                      .arg(request.module.isEmpty() ? QStringLiteral("pedido") : request.describe(),
                           reply.errorMessage, internalDetail));
    send(message.id, reply);
}

void ConnectionWorker::send(quint32 messageId, const Reply& reply)
{
    QByteArray frames;
    try {
        frames = encodeFrames(messageId, encodeReply(reply), m_compress, MaxReplySize);
    } catch (const EPacketError& error) {
        // A reply too large or holding what cannot travel: the client gets the
        // reason instead of a broken connection.
        ServerLog(QStringLiteral("Conexión %1: no se pudo enviar la respuesta: %2").arg(m_info.id).arg(error.message()));
        frames = encodeFrames(messageId, encodeReply(Reply::failure(error.message())), m_compress, MaxReplySize);
    }
    m_device.write(frames);
    // Out now rather than on the next turn of the event loop: the client is
    // waiting for it.
    if (auto* socket = qobject_cast<QAbstractSocket*>(&m_device))
        socket->flush();
}

void ConnectionWorker::closeAfterReply(const QString& reason)
{
    using namespace ConnectionWorkerUnit;
    beginClosing(reason);
    auto* socket = qobject_cast<QAbstractSocket*>(&m_device);
    if (!socket) {
        m_device.close();
        finish();
        return;
    }
    QTimer::singleShot(GracefulCloseTimeoutMs, this, [this] { closeNow(m_closeReason); });
    socket->disconnectFromHost();
}

void ConnectionWorker::closeNow(const QString& reason)
{
    beginClosing(reason);
    if (auto* socket = qobject_cast<QAbstractSocket*>(&m_device))
        socket->abort();
    else
        m_device.close();
    finish();
}

void ConnectionWorker::beginClosing(const QString& reason)
{
    if (m_closeReason.isEmpty())
        m_closeReason = reason;
    m_closing = true;
    m_idleTimer.stop();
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
                                   RequestHandlerFactory handlerFactory, int idleFrameTimeoutMs)
    : m_deviceFactory(std::move(deviceFactory))
    , m_info(std::move(info))
    , m_handlerFactory(std::move(handlerFactory))
    , m_idleFrameTimeoutMs(idleFrameTimeoutMs)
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
    if (auto* socket = qobject_cast<QAbstractSocket*>(device.get()))
        m_info.peer = describePeer(*socket);
    ConnectionWorker worker(*device, m_info, m_handlerFactory, m_idleFrameTimeoutMs);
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

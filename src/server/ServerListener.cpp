/*
 * Accepts TCP clients and hands each socket descriptor to a ConnectionThread, which gets a
 * function that builds the socket. start() settles the TLS configuration before listening, so
 * incomingConnection() can copy it for each thread. A descriptor has to pass the total limit, the
 * limit per address and the memory reservation, in that order; failing one sends it to refuse(),
 * which answers on the listener's own thread. m_connections owns the threads and its size is the
 * connection count; an entry leaves when its thread has finished or when stop() clears the map.
 */
#include "server/ServerListener.h"

#include "common/Exceptions.h"
#include "server/MemoryBudget.h"
#include "server/PlainSocket.h"
#include "packet/Frame.h"
#include "packet/Protocol.h"
#include "server/ServerLog.h"
#include "packet/TcpKeepAlive.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

namespace ServerListenerUnit {

// How long a refused client has to say hello and read its refusal.
constexpr int RefusalTimeoutMs = 5000;
// A hello fits in far less; a refused client is read no further.
constexpr qint64 MaxRefusedHelloBytes = 4096;
// Bytes the socket takes from the network ahead of the worker: beyond them the
// client waits, instead of the server buffering what it sends.
constexpr qint64 SocketReadBufferBytes = qint64(1) << 20;

// The Spanish message takes what as a noun with its article, such as "el certificado".
QByteArray readFile(const QString& fileName, const QString& what)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("No se pudo leer %1 \"%2\": %3").arg(what, fileName, file.errorString()));
    return file.readAll();
}

// Made on the thread that will use the socket.
std::unique_ptr<QTcpSocket> createSocket(qintptr descriptor, bool useTls, const QSslConfiguration& tls)
{
    std::unique_ptr<QTcpSocket> socket;
    if (useTls) {
        auto sslSocket = std::make_unique<QSslSocket>();
        sslSocket->setSslConfiguration(tls);
        socket = std::move(sslSocket);
    } else {
        // Reached only through refuse(): a plain connection that is served gets a PlainSocket from
        // incomingConnection().
        socket = std::make_unique<QTcpSocket>();
    }
    if (!socket->setSocketDescriptor(descriptor))
        throw Exception(socket->errorString());
    socket->setReadBufferSize(SocketReadBufferBytes);
    EnableTcpKeepAlive(descriptor);
    // Needs the adopted descriptor and the certificate set above; the handshake only begins here
    // and goes on as the socket's events are processed.
    if (useTls)
        static_cast<QSslSocket*>(socket.get())->startServerEncryption();
    return socket;
}

} // namespace ServerListenerUnit

// The memory budget reads m_options, since the parameter has been moved from by then; this relies
// on m_options being declared before m_memory.
ServerListener::ServerListener(ServerOptions options, RequestHandlerFactory handlerFactory, QObject* parent)
    : QTcpServer(parent)
    , m_options(std::move(options))
    , m_handlerFactory(std::move(handlerFactory))
    , m_memory(std::make_shared<ServerMemoryBudget>(m_options.serverMemoryBytes))
{
}

ServerListener::~ServerListener()
{
    stop();
}

void ServerListener::start()
{
    // One file name is enough to ask for TLS, so half a configuration raises in loadTlsFiles()
    // instead of serving unencrypted.
    m_useTls = !m_options.certificateFile.isEmpty() || !m_options.privateKeyFile.isEmpty();
    if (m_useTls)
        loadTlsFiles();
    if (!listen(m_options.address, m_options.port))
        throw Exception(QStringLiteral("No se pudo escuchar en el puerto %1: %2").arg(m_options.port).arg(errorString()));
}

void ServerListener::loadTlsFiles()
{
    using namespace ServerListenerUnit;
    if (m_options.certificateFile.isEmpty() || m_options.privateKeyFile.isEmpty())
        throw Exception(QStringLiteral("Para cifrar las conexiones se necesitan el certificado y la clave privada."));
    if (!QSslSocket::supportsSsl())
        throw Exception(QStringLiteral("Este sistema no ofrece cifrado TLS."));
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(readFile(m_options.certificateFile, QStringLiteral("el certificado")));
    if (certificates.isEmpty())
        throw Exception(QStringLiteral("El archivo \"%1\" no contiene un certificado.").arg(m_options.certificateFile));
    const QByteArray keyData = readFile(m_options.privateKeyFile, QStringLiteral("la clave privada"));
    // QSslKey has to be told the algorithm, so the key is tried as RSA and then as EC; a key that
    // is neither raises below.
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        throw Exception(QStringLiteral("El archivo \"%1\" no contiene una clave privada legible.")
                            .arg(m_options.privateKeyFile));
    m_tlsConfiguration = QSslConfiguration::defaultConfiguration();
    // The whole file is sent as the chain, so the server's own certificate comes first in it and
    // any intermediates follow.
    m_tlsConfiguration.setLocalCertificateChain(certificates);
    m_tlsConfiguration.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    m_tlsConfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
}

void ServerListener::stop()
{
    close();
    // All are told to stop before any is waited for, so they wind down side by side and the wait
    // is that of the slowest, not the sum.
    for (auto& [thread, connection] : m_connections)
        thread->requestStop();
    // Each thread is waited for as it is destroyed.
    m_connections.clear();
}

void ServerListener::incomingConnection(qintptr socketDescriptor)
{
    using namespace ServerListenerUnit;
    // With a maximum of 64, the 65th client is refused. Clients being refused are not in the map
    // and take no slot.
    if (connectionCount() >= m_options.maxConnections) {
        refuse(socketDescriptor, QStringLiteral("El servidor de aplicaciones no admite más conexiones en este "
                                                "momento (máximo %1). Intente nuevamente más tarde.")
                                     .arg(m_options.maxConnections));
        return;
    }
    const QHostAddress peer = PlainSocket::peerOf(socketDescriptor);
    if (connectionsFrom(peer) >= m_options.maxConnectionsPerPeer) {
        refuse(socketDescriptor, QStringLiteral("El servidor de aplicaciones no admite más conexiones desde este "
                                                "equipo (máximo %1). Cierre alguna e intente nuevamente.")
                                     .arg(m_options.maxConnectionsPerPeer));
        return;
    }
    // Ids start at 1 and are used up even if the reservation below fails, so they can have gaps.
    ConnectionInfo info{++m_lastConnectionId, QString(), nullptr, QString()};
    try {
        // Reserved before the thread exists, so a failure can still be answered with a refusal
        // that carries the error's own message.
        info.memory = std::make_shared<ConnectionMemory>(m_memory, m_options.connectionMemoryBytes,
                                                         ReservedConnectionMemoryBytes);
    } catch (const Exception& error) {
        refuse(socketDescriptor, error.message());
        return;
    }
    const ConnectionLimits limits{m_options.idleFrameTimeoutMs, m_options.helloTimeoutMs, m_options.loginTimeoutMs,
                                  m_options.idleTimeoutMs};
    // Local copies, so the function run for the thread captures values and does not reach into the
    // listener.
    const bool useTls = m_useTls;
    const QSslConfiguration tls = m_tlsConfiguration;
    auto thread = std::make_unique<ConnectionThread>(
        [socketDescriptor, useTls, tls]() -> std::unique_ptr<QIODevice> {
            if (useTls)
                return createSocket(socketDescriptor, useTls, tls);
            auto socket = std::make_unique<PlainSocket>(socketDescriptor, SocketReadBufferBytes);
            EnableTcpKeepAlive(socketDescriptor);
            return socket;
        },
        info, m_handlerFactory, limits);
    ConnectionThread* key = thread.get();
    // finished is emitted on the ending thread, so the call is queued to the listener's thread;
    // the map is touched only there and needs no lock. Connecting and storing come before start(),
    // so even a connection that ends at once finds its entry.
    connect(key, &QThread::finished, this, [this, key] { connectionEnded(key); });
    m_connections.emplace(key, Connection{std::move(thread), peer});
    key->start();
}

// Compares addresses without ports, so all connections from one machine's address count together.
int ServerListener::connectionsFrom(const QHostAddress& peer) const
{
    int count = 0;
    for (const auto& [thread, connection] : m_connections)
        count += connection.peer == peer ? 1 : 0;
    return count;
}

void ServerListener::refuse(qintptr socketDescriptor, const QString& reason)
{
    using namespace ServerListenerUnit;
    ServerLog(QStringLiteral("Conexión rechazada: %1").arg(reason));
    QTcpSocket* socket = nullptr;
    try {
        socket = createSocket(socketDescriptor, m_useTls, m_tlsConfiguration).release();
    } catch (const Exception&) {
        // Without a socket the client gets no refusal; only the log line above tells of it.
        return;
    }
    // The listener owns the socket from here, so one still waiting for its hello is destroyed with
    // it.
    socket->setParent(this);
    const QByteArray refusal = encodeFrames(0, encodeReply(Reply::failure(reason)), false, MaxReplySize);
    // The refusal answers the client's hello; closing before the hello has
    // arrived would reset the connection and lose the refusal on the way.
    auto decoder = std::make_shared<FrameDecoder>(MaxRefusedHelloBytes);
    connect(socket, &QIODevice::readyRead, socket, [socket, decoder, refusal] {
        try {
            decoder->feed(socket->read(MaxRefusedHelloBytes));
        } catch (const EFrameError&) {
            socket->abort();
            return;
        }
        // Any complete message counts as the hello; its content is not looked at.
        if (decoder->hasMessage()) {
            socket->write(refusal);
            // Unlike abort(), this lets the refusal just written go out before the connection
            // closes.
            socket->disconnectFromHost();
        }
    });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so nothing fires once it has been deleted.
    QTimer::singleShot(RefusalTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void ServerListener::connectionEnded(ConnectionThread* thread)
{
    // Destroys the thread object; when stop() has already emptied the map there is no entry and
    // nothing happens.
    m_connections.erase(thread);
}

#include "moc_ServerListener.cpp"

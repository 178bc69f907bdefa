/*
 * Opens the device a remote connection talks through: a plain BlockingSocket when no CA file is
 * set, or a QSslSocket whose handshake has already succeeded when one is. Both paths start from
 * one port check and share one deadline, and the failures found here leave as an EConnectionError
 * naming the address, the port and a reason. The caller owns the returned device.
 */
#include "midas/SocketConnection.h"

#include "midas/BlockingSocket.h"
#include "midas/ConnectionErrors.h"
#include "packet/TcpKeepAlive.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>

#include <algorithm>

namespace SocketConnectionUnit {

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

// A refused connection or a timeout leaves no handshake errors, so the socket's general error text
// is used then.
QString handshakeErrors(const QSslSocket& socket)
{
    QStringList texts;
    for (const QSslError& error : socket.sslHandshakeErrors())
        texts << error.errorString();
    return texts.isEmpty() ? socket.errorString() : texts.join(QStringLiteral("; "));
}

} // namespace SocketConnectionUnit

SocketConnection::SocketConnection() = default;

SocketConnection::~SocketConnection()
{
    dropDevice();
}

std::unique_ptr<QIODevice> SocketConnection::connectDevice(QDeadlineTimer deadline)
{
    using namespace SocketConnectionUnit;
    const auto failed = [this](const QString& reason) {
        return EConnectionError(QStringLiteral("No se pudo conectar con el servidor de aplicaciones en %1:%2: %3")
                                    .arg(m_address)
                                    .arg(m_port)
                                    .arg(reason));
    };
    // Checked before the cast to quint16 below, which would wrap: 65747 would become port 211.
    if (m_port < 1 || m_port > 65535)
        throw failed(QStringLiteral("puerto inválido"));
    if (m_caFile.isEmpty()) {
        QString failure;
        std::unique_ptr<BlockingSocket> socket = BlockingSocket::connectTo(m_address, quint16(m_port), deadline, failure);
        if (!socket)
            throw failed(failure);
        return socket;
    }
    if (!QSslSocket::supportsSsl())
        throw failed(QStringLiteral("este sistema no ofrece cifrado TLS"));
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(m_caFile);
    // A path that cannot be read also gives an empty list, so it ends here with the file's name
    // instead of in a failed handshake.
    if (authorities.isEmpty())
        throw failed(QStringLiteral("el archivo \"%1\" no contiene certificados de autoridad").arg(m_caFile));
    auto socket = std::make_unique<QSslSocket>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Only the configured authority is trusted, not the system's list.
    configuration.setCaCertificates(authorities);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket->setSslConfiguration(configuration);
    socket->connectToHostEncrypted(m_address, quint16(m_port));
    if (!socket->waitForEncrypted(remainingMs(deadline)))
        throw failed(handshakeErrors(*socket));
    // The descriptor exists once the socket is connected, so this has to follow the wait.
    EnableTcpKeepAlive(socket->socketDescriptor());
    return socket;
}

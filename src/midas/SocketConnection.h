#pragma once

#include "midas/RemoteConnection.h"

#include <QString>

inline constexpr int DefaultSocketPort = 211;

// The connection to qntrsvr over TCP. With a CA file the connection is TLS and
// the server must present a certificate that CA signed for the address used;
// without one the traffic is not encrypted. Intrcpt deflates the frames.
class SocketConnection : public RemoteConnection
{
public:
    SocketConnection();
    ~SocketConnection() override;

    const QString& Address() const { return m_address; }
    void SetAddress(const QString& address) { m_address = address; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    bool Intrcpt() const { return Compression(); }
    void SetIntrcpt(bool intrcpt) { SetCompression(intrcpt); }
    const QString& CaFile() const { return m_caFile; }
    void SetCaFile(const QString& caFile) { m_caFile = caFile; }

protected:
    std::unique_ptr<QIODevice> connectDevice(QDeadlineTimer deadline) override;

private:
    QString m_address = QStringLiteral("127.0.0.1");
    int m_port = DefaultSocketPort;
    QString m_caFile;
};

#pragma once

#include "server/RequestHandler.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <map>
#include <memory>

class ConnectionThread;

inline constexpr quint16 DefaultServerPort = 211;
inline constexpr int DefaultMaxConnections = 64;

struct ServerOptions
{
    QHostAddress address = QHostAddress::Any;
    quint16 port = DefaultServerPort; // 0: any free port
    // Both set: every connection is TLS with this certificate and key (PEM).
    QString certificateFile;
    QString privateKeyFile;
    int maxConnections = DefaultMaxConnections;
    int idleFrameTimeoutMs = 30000;
};

// Accepts clients and gives each connection its own worker thread, up to
// maxConnections; beyond that a client gets a Spanish refusal and is closed.
// Lives on the thread that runs its event loop.
class ServerListener : public QTcpServer
{
    Q_OBJECT
public:
    ServerListener(ServerOptions options, RequestHandlerFactory handlerFactory, QObject* parent = nullptr);
    ~ServerListener() override;

    // Raises an Exception with a Spanish message when the port cannot be taken
    // or the certificate or key cannot be read.
    void start();
    // Stops accepting, lets each connection answer its current request and
    // waits for all of them to end.
    void stop();

    bool usesTls() const { return m_useTls; }
    int connectionCount() const { return int(m_connections.size()); }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void loadTlsFiles();
    void refuse(qintptr socketDescriptor);
    void connectionEnded(ConnectionThread* thread);

    ServerOptions m_options;
    RequestHandlerFactory m_handlerFactory;
    bool m_useTls = false;
    QSslConfiguration m_tlsConfiguration;
    quint64 m_lastConnectionId = 0;
    std::map<ConnectionThread*, std::unique_ptr<ConnectionThread>> m_connections;
};

#pragma once

#include "server/ConnectionWorker.h"
#include "server/RequestHandler.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <map>
#include <memory>

class ServerMemoryBudget;

inline constexpr quint16 DefaultServerPort = 211;
inline constexpr int DefaultMaxConnections = 64;
inline constexpr int DefaultMaxConnectionsPerPeer = 16;
inline constexpr qint64 DefaultServerMemoryBytes = qint64(1) << 30;
// A whole request of the largest size, its decoded form and its packet.
inline constexpr qint64 DefaultConnectionMemoryBytes = qint64(256) << 20;
// Set aside for each connection, so that logins and small requests are served
// while other connections hold the rest of the budget.
inline constexpr qint64 ReservedConnectionMemoryBytes = qint64(1) << 20;

struct ServerOptions
{
    QHostAddress address = QHostAddress::Any;
    quint16 port = DefaultServerPort; // 0: any free port
    // Both set: every connection is TLS with this certificate and key (PEM).
    QString certificateFile;
    QString privateKeyFile;
    int maxConnections = DefaultMaxConnections;
    // So that one machine cannot take every slot.
    int maxConnectionsPerPeer = DefaultMaxConnectionsPerPeer;
    int idleFrameTimeoutMs = DefaultIdleFrameTimeoutMs;
    int helloTimeoutMs = ConnectionLimits().helloTimeoutMs;
    int loginTimeoutMs = ConnectionLimits().loginTimeoutMs;
    int idleTimeoutMs = ConnectionLimits().idleTimeoutMs;
    // What the clients' frames and decoded requests may hold, all together
    // and on one connection.
    qint64 serverMemoryBytes = DefaultServerMemoryBytes;
    qint64 connectionMemoryBytes = DefaultConnectionMemoryBytes;
};

// Accepts clients and gives each connection its own worker thread, up to
// maxConnections and maxConnectionsPerPeer from one address; beyond that a
// client gets a Spanish refusal and is closed.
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
    void refuse(qintptr socketDescriptor, const QString& reason);
    void connectionEnded(ConnectionThread* thread);
    int connectionsFrom(const QHostAddress& peer) const;

    struct Connection
    {
        std::unique_ptr<ConnectionThread> thread;
        QHostAddress peer;
    };

    ServerOptions m_options;
    RequestHandlerFactory m_handlerFactory;
    bool m_useTls = false;
    QSslConfiguration m_tlsConfiguration;
    quint64 m_lastConnectionId = 0;
    std::shared_ptr<ServerMemoryBudget> m_memory;
    std::map<ConnectionThread*, Connection> m_connections;
};

#include "local/LocalConnection.h"

#include "local/BytePipe.h"

#include <atomic>

namespace LocalConnectionUnit {

std::atomic<quint64> lastConnectionId{0};

} // namespace LocalConnectionUnit

LocalConnection::LocalConnection(RequestHandlerFactory handlerFactory, int idleFrameTimeoutMs)
    : m_handlerFactory(std::move(handlerFactory))
    , m_idleFrameTimeoutMs(idleFrameTimeoutMs)
{
}

LocalConnection::~LocalConnection()
{
    dropDevice();
}

std::unique_ptr<QIODevice> LocalConnection::connectDevice(QDeadlineTimer)
{
    using namespace LocalConnectionUnit;
    auto [clientEnd, serverEnd] = PipeEnd::createPair();
    // The factory runs once, on the server thread, and takes the end over.
    auto serverEndHolder = std::make_shared<std::unique_ptr<QIODevice>>(std::move(serverEnd));
    m_serverThread = std::make_unique<ConnectionThread>(
        [serverEndHolder] { return std::move(*serverEndHolder); },
        ConnectionInfo{++lastConnectionId, QStringLiteral("en proceso")}, m_handlerFactory, m_idleFrameTimeoutMs);
    (*serverEndHolder)->moveToThread(m_serverThread.get());
    m_serverThread->start();
    return std::move(clientEnd);
}

void LocalConnection::deviceClosed()
{
    // The closed pipe ends the server side; this waits for its thread.
    m_serverThread.reset();
}

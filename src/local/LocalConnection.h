#pragma once

#include "server/ConnectionWorker.h"
#include "midas/RemoteConnection.h"
#include "server/RequestHandler.h"

#include <memory>

// ConnType "LOCAL": the server's own connection handling inside the client's
// process. Requests go through the same frames and the same connection worker
// as over TCP, on a server thread of their own, over an in-memory pipe.
class LocalConnection : public RemoteConnection
{
public:
    explicit LocalConnection(RequestHandlerFactory handlerFactory,
                             int idleFrameTimeoutMs = DefaultIdleFrameTimeoutMs);
    ~LocalConnection() override;

protected:
    std::unique_ptr<QIODevice> connectDevice(QDeadlineTimer deadline) override;
    void deviceClosed() override;

private:
    RequestHandlerFactory m_handlerFactory;
    int m_idleFrameTimeoutMs;
    std::unique_ptr<ConnectionThread> m_serverThread;
};

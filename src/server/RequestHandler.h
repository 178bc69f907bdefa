#pragma once

#include "packet/Protocol.h"

#include <QString>

#include <functional>
#include <memory>

// Who is on the other end of one connection, for the handler and the log.
struct ConnectionInfo
{
    quint64 id = 0;
    QString peer;
};

// Answers the requests of one connection. Created by the factory on the
// connection's worker thread when the client has said hello, used and
// destroyed on that thread, so whatever it opens (a session, a database
// connection) belongs to that connection alone.
class RequestHandler
{
public:
    virtual ~RequestHandler();
    // A refusal is an Exception with the Spanish message the client shows;
    // the worker turns it into a failed reply.
    virtual Reply handle(const Request& request) = 0;
};

// Called from several worker threads at once.
using RequestHandlerFactory = std::function<std::unique_ptr<RequestHandler>(const ConnectionInfo& connection)>;

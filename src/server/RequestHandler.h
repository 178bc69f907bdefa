#pragma once

#include "packet/Protocol.h"

#include <QString>

#include <functional>
#include <memory>

class ConnectionMemory;

// Who is on the other end of one connection, for the handler and the log,
// and the memory its requests may claim (none: not bounded, as in process).
struct ConnectionInfo
{
    ConnectionInfo(quint64 id = 0, QString peer = QString(), std::shared_ptr<ConnectionMemory> memory = nullptr,
                   QString peerAddress = QString())
        : id(id), peer(std::move(peer)), memory(std::move(memory)), peerAddress(std::move(peerAddress))
    {
    }

    quint64 id = 0;
    QString peer;                  // address and port, for the log
    std::shared_ptr<ConnectionMemory> memory;
    QString peerAddress;           // the machine, for limits per machine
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
    // Whether a user is logged in on the connection: one that stays without
    // a session past the login limit is closed. Handlers that know no
    // sessions count as logged in.
    virtual bool hasSession() const { return true; }
    // The logged-in user's name, so the log ties the connection's requests
    // to who made them; empty without a session.
    virtual QString sessionUserName() const { return QString(); }
};

// Called from several worker threads at once.
using RequestHandlerFactory = std::function<std::unique_ptr<RequestHandler>(const ConnectionInfo& connection)>;

#pragma once

#include "server/Database.h"
#include "server/PageCursors.h"
#include "server/RequestHandler.h"
#include "server/Session.h"

#include <memory>

class LoginLimiter;
class ServerModule;
class ServerModules;

// The application server behind one connection: its own database
// connection (opened on the connection's thread), its session, and the
// dispatch of every request to rdmMain or a child module, by provider
// method or call number.
class AppServerHandler : public RequestHandler
{
public:
    // Raises EDatabaseError when the database cannot be opened.
    // Without a limiter, logins are not slowed down.
    AppServerHandler(std::shared_ptr<const ServerModules> modules, const DatabaseSettings& database,
                     ConnectionInfo connection, std::shared_ptr<LoginLimiter> loginLimiter = nullptr);
    ~AppServerHandler() override;

    Reply handle(const Request& request) override;
    bool hasSession() const override { return m_session.isOpen(); }
    QString sessionUserName() const override;

private:
    Reply login(const ServerModule& module, const Request& request);
    Reply numberedCall(const ServerModule& module, const Request& request);
    Reply getRecords(const ServerModule& module, const VariantArray& args);
    Reply applyUpdates(const ServerModule& module, const VariantArray& args);
    Reply getParams(const ServerModule& module, const VariantArray& args);
    Reply rowRequest(const ServerModule& module, const VariantArray& args);

    std::shared_ptr<const ServerModules> m_modules;
    Database m_database;
    PageCursors m_pageCursors;
    ConnectionInfo m_connection;
    ConnectionSession m_session;
    std::shared_ptr<LoginLimiter> m_loginLimiter;
};

// A handler per connection over the same modules and database settings,
// sharing one login limiter (a new one unless given).
RequestHandlerFactory AppServerHandlerFactory(std::shared_ptr<const ServerModules> modules,
                                              DatabaseSettings database,
                                              std::shared_ptr<LoginLimiter> loginLimiter = nullptr);

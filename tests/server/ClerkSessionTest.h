#pragma once

// The demo database with the demo clerk logged in, calling the application
// server's modules as the clerk's connection would.

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

#include <memory>

class ClerkSessionTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
        m_sessionId = call(u"rdmMain"_qs, 1,
                           AppServerTestSupport::LoginArguments(u"cajero"_qs, AppServerTestSupport::ClerkPassword))[0]
                          .toString();
    }

    // The session of another demo user, for what the clerk's menu does not show.
    void logInAs(const QString& user, const QString& password)
    {
        m_sessionId = call(u"rdmMain"_qs, 1, AppServerTestSupport::LoginArguments(user, password))[0].toString();
    }

    Variant call(const QString& module, int number, VariantArray arguments)
    {
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(module).call(number, context);
    }

    // A numbered call whose first argument is the session's id.
    Variant callInSession(const QString& module, int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        return call(module, number, std::move(arguments));
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
};

#pragma once

#include "midas/RemoteAppServer.h"
#include "common/Variant.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class RemoteConnection;

// A module's proxy that keeps the envelope of every records request as the
// client sent it.
class EnvelopeRecorder : public RemoteAppServer
{
public:
    using RemoteAppServer::RemoteAppServer;

    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& params, Variant& ownerData) override;

    // The conditions of the last records request: [[field, value, operator], ...].
    Variant lastConditions() const;

    QList<Variant> envelopes;
};

// Seeds of the test module "rdmPruebaBrowser": PagingRows members named
// "Socio 01".."Socio 45" with codes "1001".."1045".
inline constexpr int PagingRows = 45;
// The member whose deletion the server refuses.
inline constexpr int UndeletableMember = 3;

// The server in process, on a copy of a migrated demo database holding the
// test module's table, with the admin logged in; the session id is the
// program's session for the server's lifetime.
class BrowserTestServer
{
public:
    BrowserTestServer();
    ~BrowserTestServer();

    // The test module: prSocios (searchable "Nombre" and "Código", the code
    // with a digits-only mask), prSinBusqueda (the same rows, nothing
    // searchable) and prSociosConsulta (the same rows, given only to be read).
    EnvelopeRecorder& module() { return *m_module; }
    // The server's users module rdmMDU, over the demo users.
    RemoteAppServer& usersModule() { return *m_usersModule; }
    QString databaseFile() const;
    int count(const QString& sql) const;
    void exec(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<RemoteConnection> m_connection;
    std::unique_ptr<EnvelopeRecorder> m_module;
    std::unique_ptr<RemoteAppServer> m_usersModule;
    QString m_previousSid;
};

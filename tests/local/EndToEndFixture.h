#pragma once

#include "EndToEndDatabase.h"
#include "midas/FBSnap.h"
#include "midas/RemoteAppServer.h"
#include "midas/RemoteConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ServerModules;

// How a test reaches the server: in process or over TCP, with or without
// "Intrcpt", on SQLite or PostgreSQL.
struct EndToEndRoute
{
    SqlBackend backend = SqlBackend::SQLite;
    bool tcp = false;
    bool intrcpt = false;
};
std::vector<EndToEndRoute> EndToEndRoutes();
std::string EndToEndRouteName(const testing::TestParamInfo<EndToEndRoute>& info);

// A module's proxy that keeps every reply, and every argument a reply
// changed, as the client decoded them.
class RecordingAppServer : public RemoteAppServer
{
public:
    using RemoteAppServer::RemoteAppServer;

    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& params, Variant& ownerData) override;
    Variant AS_ApplyUpdates(const QString& providerName, const Variant& delta, int maxErrors, int& errorCount,
                            Variant& ownerData) override;
    Variant AS_GetParams(const QString& providerName, Variant& ownerData) override;
    Variant AS_RowRequest(const QString& providerName, const Variant& row, int requestType,
                          Variant& ownerData) override;
    Variant Call(int dispId, VariantArray& args) override;

    const QList<Variant>& replies() const { return m_replies; }

private:
    QList<Variant> m_replies;
};

// Whether text occurs anywhere in a reply: strings, arrays, and the cells of
// every level of a data packet (and its raw bytes).
bool ReplyHolds(const Variant& reply, const QString& text);

// The message of the Exception request raises; "(sin error)" when it raises none.
QString ErrorOf(const std::function<void()>& request);

class EndToEndTest : public testing::TestWithParam<EndToEndRoute>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Another client on the same route, not yet logged in.
    std::unique_ptr<RemoteConnection> connect();
    // Call 1; returns the session id.
    static QString login(RemoteConnection& connection, const QString& user = u"admin"_qs,
                         const QString& password = QString::fromUtf16(EndToEndAdminPassword));
    // The test module on the main client, logged in by SetUp.
    RecordingAppServer& module() { return *m_module; }
    const QString& sessionId() const { return m_sessionId; }
    // Points a dataset at a provider of the test module with the session.
    void bind(TFBCustomClientDataSet& dataSet, const QString& provider);
    EndToEndDatabase& database() { return *m_database; }
    RemoteConnection& connection() { return *m_connection; }
    // Over TCP: the listener's port, and stopping it with every connection.
    quint16 serverPort() const { return m_server ? m_server->port() : 0; }
    void stopServer() { m_server.reset(); }

private:
    std::unique_ptr<EndToEndDatabase> m_database;
    std::shared_ptr<const ServerModules> m_modules;
    std::unique_ptr<TransportTestSupport::TestServer> m_server;
    std::unique_ptr<RemoteConnection> m_connection;
    std::unique_ptr<RecordingAppServer> m_module;
    QString m_sessionId;
};

/*
 * Runs the same end-to-end tests over each combination of backend, transport and interception
 * setting, and records what the server sends back. SetUp builds the database, the optional TCP
 * server, the connection, the recording proxy and the session in that order, since each step uses
 * earlier ones. Replies pass through the proxy into a list, which ReplyHolds can search for a
 * text, descending into arrays and data packets.
 */
#include "EndToEndFixture.h"

#include "server/AppServerHandler.h"
#include "common/Exceptions.h"
#include "EndToEndModule.h"
#include "local/LocalConnection.h"
#include "packet/PacketCodec.h"
#include "midas/SocketConnection.h"

namespace EndToEndFixtureDetail {

// Looks for the text as UTF-8, then as UTF-16, and last in the cells of the decoded packet, where
// it may be stored in a form the raw search misses.
bool bytesHold(const QByteArray& bytes, const QString& text)
{
    if (bytes.contains(text.toUtf8()))
        return true;
    // size() counts UTF-16 units, not bytes: "admin" has 5 units and makes 10 bytes, in the byte
    // order of the machine.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    if (bytes.contains(utf16))
        return true;
    DataPacket packet;
    try {
        packet = decodePacket(bytes);
    } catch (const Exception&) {
        return false; // not a packet: the raw bytes were searched
    }
    for (const PacketLevel& level : packet.levels) {
        for (int row = 0; row < level.store.rowCount(); ++row) {
            for (int field = 0; field < level.store.fieldCount(); ++field) {
                // Goes back through ReplyHolds, so a cell that itself holds bytes or an array is
                // searched in the same way.
                if (ReplyHolds(level.store.value(RecordStore::RowId(row), field), text))
                    return true;
            }
        }
    }
    return false;
}

} // namespace EndToEndFixtureDetail

// Yields four routes for each backend: 4 with SQLite alone, 8 when PostgreSQL is available.
std::vector<EndToEndRoute> EndToEndRoutes()
{
    std::vector<EndToEndRoute> routes;
    for (SqlBackend backend : EndToEndBackends()) {
        for (bool tcp : {false, true}) {
            for (bool intrcpt : {false, true})
                routes.push_back({backend, tcp, intrcpt});
        }
    }
    return routes;
}

// GoogleTest wants unique names made of letters, digits and underscores. Each field of the route
// adds its own part, as in "SQLite_Tcp_Intrcpt", so no two routes share a name.
std::string EndToEndRouteName(const testing::TestParamInfo<EndToEndRoute>& info)
{
    std::string name = info.param.backend == SqlBackend::PostgreSQL ? "PostgreSQL" : "SQLite";
    name += info.param.tcp ? "_Tcp" : "_Local";
    if (info.param.intrcpt)
        name += "_Intrcpt";
    return name;
}

Variant RecordingAppServer::AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                                          const QString& commandText, Variant& params, Variant& ownerData)
{
    const Variant reply = RemoteAppServer::AS_GetRecords(providerName, count, recsOut, options, commandText, params,
                                                         ownerData);
    // Recorded after the call, when params and ownerData hold what came back. They are kept
    // whether or not they changed, and a call that throws records nothing.
    m_replies << reply << params << ownerData;
    return reply;
}

Variant RecordingAppServer::AS_ApplyUpdates(const QString& providerName, const Variant& delta, int maxErrors,
                                            int& errorCount, Variant& ownerData)
{
    const Variant reply = RemoteAppServer::AS_ApplyUpdates(providerName, delta, maxErrors, errorCount, ownerData);
    m_replies << reply << ownerData;
    return reply;
}

Variant RecordingAppServer::AS_GetParams(const QString& providerName, Variant& ownerData)
{
    const Variant reply = RemoteAppServer::AS_GetParams(providerName, ownerData);
    m_replies << reply << ownerData;
    return reply;
}

Variant RecordingAppServer::AS_RowRequest(const QString& providerName, const Variant& row, int requestType,
                                          Variant& ownerData)
{
    const Variant reply = RemoteAppServer::AS_RowRequest(providerName, row, requestType, ownerData);
    m_replies << reply << ownerData;
    return reply;
}

Variant RecordingAppServer::Call(int dispId, VariantArray& args)
{
    // Call may rewrite args in place, so a copy is needed to tell afterwards which arguments
    // changed.
    const VariantArray sent = args;
    const Variant reply = RemoteAppServer::Call(dispId, args);
    m_replies << reply;
    // Only what came back: the arguments sent hold the caller's own password.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Keeps arguments that were added or differ from those sent. If three are sent and only
        // the second changes, only args[1] is recorded.
        if (i >= sent.size() || !(args[i] == sent[i]))
            m_replies << args[i];
    }
    return reply;
}

// Only strings, bytes and arrays can match; a number or a date gives false even if its printed
// form contains the text. The search is case-sensitive.
bool ReplyHolds(const Variant& reply, const QString& text)
{
    switch (reply.type()) {
    case VarType::String:
        return reply.toString().contains(text);
    case VarType::Bytes:
        return EndToEndFixtureDetail::bytesHold(reply.toBytes(), text);
    case VarType::Array:
        for (const Variant& item : reply.array()) {
            if (ReplyHolds(item, text))
                return true;
        }
        return false;
    default:
        return false;
    }
}

QString ErrorOf(const std::function<void()>& request)
{
    // Only Exception and its subclasses become text; anything else propagates and fails the test.
    try {
        request();
    } catch (const Exception& error) {
        return error.message();
    }
    return u"(sin error)"_qs;
}

void EndToEndTest::SetUp()
{
    m_database = std::make_unique<EndToEndDatabase>(GetParam().backend);
    m_modules = MakeEndToEndModules();
    // Without TCP m_server stays null, and connect() reads that as the sign to work in process.
    if (GetParam().tcp)
        m_server = std::make_unique<TransportTestSupport::TestServer>(
            AppServerHandlerFactory(m_modules, m_database->settings()));
    m_connection = connect();
    m_module = std::make_unique<RecordingAppServer>(*m_connection, QString::fromUtf16(EndToEndModuleName));
    m_sessionId = login(*m_connection);
}

// Releases in the reverse order of use: the proxy refers to the connection, and the server should
// be gone before its database is dropped.
void EndToEndTest::TearDown()
{
    m_module.reset();
    m_connection.reset();
    m_server.reset();
    m_database.reset();
}

std::unique_ptr<RemoteConnection> EndToEndTest::connect()
{
    std::unique_ptr<RemoteConnection> connection;
    if (m_server) {
        auto socket = std::make_unique<SocketConnection>();
        socket->SetPort(m_server->port());
        connection = std::move(socket);
    } else {
        connection = std::make_unique<LocalConnection>(AppServerHandlerFactory(m_modules, m_database->settings()));
    }
    // Applies to both transports, and is set before the caller makes its first request.
    connection->SetCompression(GetParam().intrcpt);
    return connection;
}

QString EndToEndTest::login(RemoteConnection& connection, const QString& user, const QString& password)
{
    // A named array is needed because Call takes its arguments by non-const reference. The reply
    // is an array whose first item is the session id.
    VariantArray arguments{user, password,
                           Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-PRUEBA"_qs, u"127.0.0.1"_qs})};
    return connection.GetServer().Call(1, arguments)[0].toString();
}

void EndToEndTest::bind(TFBCustomClientDataSet& dataSet, const QString& provider)
{
    // The dataset gets a plain pointer to the proxy, so it must not make requests after TearDown
    // has destroyed it.
    dataSet.SetRemoteServer(m_module.get());
    dataSet.SetProviderName(provider);
    dataSet.SetSID(m_sessionId);
}

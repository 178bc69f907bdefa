/*
 * Sends provider requests and numbered calls through a shared connection and checks that the
 * result and the changed by-reference arguments both come back to the caller. A fake handler logs
 * each request and answers with fixed or echoed values, which the test compares with its own
 * variables. The log is static, so it must be cleared before a test relies on it. A second test
 * uses the broker and the shared connection with nothing behind them.
 */
#include "midas/RemoteAppServer.h"

#include "midas/ConnectionBroker.h"
#include "midas/ConnectionErrors.h"
#include "local/LocalConnection.h"
#include "midas/SharedConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

namespace RemoteAppServerTest {

// Records what reached the server and answers as a provider would, changing
// the by-reference arguments.
class ProviderHandler : public RequestHandler
{
public:
    // Static because the factory creates the handlers and the test never holds one.
    static inline QStringList seen;

    Reply handle(const Request& request) override
    {
        seen << request.describe();
        Reply reply;
        const QString method = request.method.toString();
        // Changes are pairs of argument index and new value, with the provider name at index 0.
        // Here 2 is recsOut, 5 is params and 6 is ownerData, which receives the requested count
        // from index 1: the test asks for 20 and finds 20 there.
        if (method == ProviderMethod::GetRecords) {
            reply.result = QByteArray("packet");
            reply.changedArguments = {{2, 45}, {5, Variant::arrayOf({"P", 1})}, {6, request.arguments.at(1)}};
        } else if (method == ProviderMethod::ApplyUpdates) {
            reply.result = Variant::null();
            reply.changedArguments = {{3, 0}, {4, QStringLiteral("aplicado")}};
        } else if (method == ProviderMethod::GetParams || method == ProviderMethod::RowRequest) {
            // ownerData comes last in both methods, at index 1 for GetParams and 3 for RowRequest,
            // so size - 1 reaches it either way.
            reply.result = request.arguments.at(0);
            reply.changedArguments = {{int(request.arguments.size()) - 1, QStringLiteral("owner")}};
        } else if (method == ProviderMethod::DataRequest) {
            reply.result = request.arguments.at(1);
        } else if (request.isNumberedCall()) {
            reply.result = request.method;
            // A call without arguments, like the broker's below, has no index 0 to change.
            if (!request.arguments.isEmpty())
                reply.changedArguments = {{0, QStringLiteral("var")}};
        }
        return reply;
    }
};

RequestHandlerFactory providerFactory()
{
    return [](const ConnectionInfo&) { return std::make_unique<ProviderHandler>(); };
}

} // namespace RemoteAppServerTest

using namespace RemoteAppServerTest;

TEST(RemoteAppServer, ProviderRequestsAndCallsBringTheirByReferenceArgumentsBack)
{
    TransportTestSupport::EnsureCoreApplication();
    ProviderHandler::seen.clear();
    LocalConnection connection(providerFactory());
    TSharedConnection shcMDC(&connection, QStringLiteral("rdmMDC"));

    int recsOut = -1;
    Variant params;
    Variant ownerData;
    EXPECT_EQ(shcMDC.AS_GetRecords(QStringLiteral("prCbte"), 20, recsOut, grMetaData, QString(), params, ownerData),
              Variant(QByteArray("packet")));
    EXPECT_EQ(recsOut, 45);
    EXPECT_EQ(params, Variant::arrayOf({"P", 1}));
    EXPECT_EQ(ownerData, Variant(20));

    int errorCount = -1;
    EXPECT_TRUE(shcMDC.AS_ApplyUpdates(QStringLiteral("prCbte"), QByteArray("delta"), -1, errorCount, ownerData).isNull());
    EXPECT_EQ(errorCount, 0);
    EXPECT_EQ(ownerData, Variant(QStringLiteral("aplicado")));

    Variant paramsOwner;
    EXPECT_EQ(shcMDC.AS_GetParams(QStringLiteral("prX"), paramsOwner), Variant(QStringLiteral("prX")));
    EXPECT_EQ(paramsOwner, Variant(QStringLiteral("owner")));
    EXPECT_EQ(shcMDC.AS_DataRequest(QStringLiteral("prX"), 9), Variant(9));
    Variant rowOwner;
    shcMDC.AS_RowRequest(QStringLiteral("prX"), Variant(), 1, rowOwner);
    EXPECT_EQ(rowOwner, Variant(QStringLiteral("owner")));

    // The handler changes index 0 alone, so the second text must survive the call.
    VariantArray args{Variant(), QStringLiteral("sin cambio")};
    EXPECT_EQ(shcMDC.Call(3000, args), Variant(3000));
    EXPECT_EQ(args, (VariantArray{QStringLiteral("var"), QStringLiteral("sin cambio")}));

    // The main module answers through the broker on the same connection.
    TConnectionBroker broker;
    broker.SetConnection(&connection);
    VariantArray none;
    broker.GetServer().Call(15, none);
    // Entries follow the order of the calls; the last shows that the broker addresses rdmMain
    // without being told.
    EXPECT_EQ(ProviderHandler::seen,
              (QStringList{"rdmMDC.AS_GetRecords", "rdmMDC.AS_ApplyUpdates", "rdmMDC.AS_GetParams",
                           "rdmMDC.AS_DataRequest", "rdmMDC.AS_RowRequest", "rdmMDC.3000", "rdmMain.15"}));
}

// With no connection set, the broker reports itself closed and accepts a disconnect, but GetServer
// raises. A shared connection can be built on null and raises when called.
TEST(RemoteAppServer, BrokerAndSharedConnectionWithoutTheirConnectionRaise)
{
    TConnectionBroker broker;
    EXPECT_FALSE(broker.Connected());
    broker.SetConnected(false);
    EXPECT_THROW(broker.GetServer(), EConnectionError);
    TSharedConnection orphan(nullptr, QStringLiteral("rdmMDU"));
    VariantArray none;
    EXPECT_THROW(orphan.Call(1, none), EConnectionError);
}

/*
 * Checks how a ServerModule runs a numbered call: it looks the number up in its table, settles
 * which session applies and hands the arguments to the handler in a CallContext. EchoModule
 * supplies the calls, and the fixture runs them through call(), or through refusal() when an error
 * message is expected, against one ConnectionSession that starts closed. The remaining tests cover
 * adding providers to a module and finding modules by name.
 */
#include "server/ServerModule.h"

#include "common/Exceptions.h"
#include "server/ServerModules.h"
#include "ServerTestDatabase.h"
#include "server/Session.h"

#include <gtest/gtest.h>

namespace ServerModuleTests {

// A module whose calls echo their arguments, one per way of finding the session.
class EchoModule : public ServerModule
{
public:
    EchoModule() : ServerModule(u"rdmEcho"_qs)
    {
        // The result tells which session was found: its user's id, or -1 without a user. Argument
        // 1 is overwritten to show that changes reach the caller, so each call declares at least
        // two parameters.
        const auto echo = [](CallContext& context) {
            context.arguments[1] = u"cambiado"_qs;
            return Variant(context.user ? context.user->userId : -1);
        };
        // The number before the handler is the position of the envelope among the arguments: 2 for
        // ConSobre, whose third argument is OwnerData, and -1 for calls that take none.
        addCall({1, u"ConSesion"_qs, {u"SID"_qs, u"Valor"_qs}, CallSession::FirstArgument, -1, echo});
        addCall({2, u"ConSobre"_qs, {u"Valor"_qs, u"Otro"_qs, u"OwnerData"_qs}, CallSession::Envelope, 2, echo});
        addCall({3, u"DeLaConexion"_qs, {u"A"_qs, u"B"_qs}, CallSession::Connection, -1, echo});
        addCall({4, u"SinSesion"_qs, {u"A"_qs, u"B"_qs}, CallSession::None, -1, echo});
    }
};

class ServerModuleTest : public testing::Test
{
protected:
    Variant call(int number, VariantArray arguments)
    {
        // Kept in the fixture so that a test can look at what the handler changed after the call
        // returns.
        m_arguments = std::move(arguments);
        CallContext context{m_scratch.database(), m_session, m_modules, m_arguments};
        return m_module.call(number, context);
    }

    QString refusal(int number, VariantArray arguments)
    {
        try {
            call(number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    ScratchDatabase m_scratch{SqlBackend::SQLite};
    ServerModules m_modules;
    ConnectionSession m_session;
    EchoModule m_module;
    VariantArray m_arguments;
};

Variant Envelope(const QString& sessionId)
{
    // Five elements with only the session filled in.
    return Variant::arrayOf({Variant::arrayOf({u"SID"_qs, sessionId}), Variant(), Variant(), Variant(), Variant()});
}

TEST_F(ServerModuleTest, EachCallFindsItsSessionWhereItsTableSays)
{
    EXPECT_EQ(call(4, {1, 2}).toInt(), -1); // answers with no session open
    EXPECT_EQ(m_arguments[1].toString(), u"cambiado"_qs);
    // One argument list serves the three calls: the first finds an empty id in argument 0, the
    // second an empty id in the envelope at position 2, and the third looks only at the
    // connection. No session is open yet, so they fail alike.
    for (int number : {1, 2, 3})
        EXPECT_EQ(refusal(number, {u""_qs, 2, Envelope(u""_qs)}),
                  u"No hay una sesión abierta en esta conexión. Inicie sesión nuevamente."_qs)
            << number;

    m_session.open({5, u"admin"_qs, {}, false, 0, {}});
    const QString own = m_session.id();
    const QString foreign = NewSessionId();
    EXPECT_EQ(call(1, {own, 2}).toInt(), 5);
    // An empty id falls back to the connection's session.
    EXPECT_EQ(call(1, {u""_qs, 2}).toInt(), 5);
    EXPECT_EQ(call(2, {1, 2, Envelope(own)}).toInt(), 5);
    EXPECT_EQ(call(2, {1, 2, Variant()}).toInt(), 5); // no envelope: the connection's session
    EXPECT_EQ(call(3, {1, 2}).toInt(), 5);
    const QString refused = u"La sesión indicada no es la de esta conexión. Inicie sesión nuevamente."_qs;
    // There is no fallback for an id that is given but differs: it is refused even though the
    // connection has an open session.
    EXPECT_EQ(refusal(1, {foreign, 2}), refused);
    EXPECT_EQ(refusal(2, {1, 2, Envelope(foreign)}), refused);
}

TEST_F(ServerModuleTest, UnknownCallsAndMissingArgumentsAreRefusedInSpanish)
{
    EXPECT_EQ(refusal(99, {}), u"rdmEcho no tiene la llamada 99."_qs);
    // One argument is given where two are declared, and the message names the missing one as the
    // table does.
    EXPECT_EQ(refusal(4, {1}), u"Falta el argumento \"B\" de rdmEcho.SinSesion."_qs);
    // Number 4 already belongs to SinSesion, so adding it again throws, even under another name.
    EXPECT_THROW(m_module.addCall({4, u"Otra"_qs, {}, CallSession::None, -1, [](CallContext&) { return Variant(); }}),
                 Exception);
}

TEST(ServerModule, TheMultiDatasetApplyComesWithTheFirstProvider)
{
    const TestProviders providers = MakeTestProviders();
    ServerModule module(u"rdmTest"_qs);
    EXPECT_FALSE(module.hasProviders());
    EXPECT_EQ(module.findCall(ApplyUpdatesMultiCall), nullptr);
    module.addProvider(providers.clients);
    // A second provider must be accepted although the multi-dataset call is already there and a
    // call number cannot be added twice.
    module.addProvider(providers.localities);
    ASSERT_NE(module.findCall(ApplyUpdatesMultiCall), nullptr);
    EXPECT_EQ(module.findCall(ApplyUpdatesMultiCall)->session, CallSession::Envelope);
    // Comparing addresses shows that the module returns the very object it was given, found here
    // despite the different case.
    EXPECT_EQ(&module.providers().find(u"PRLOCALIDADES"_qs), providers.localities.get());
}

TEST(ServerModules, ModulesAreFoundByNameIgnoringCase)
{
    ServerModules modules;
    modules.add(std::make_unique<ServerModule>(u"rdmMDC"_qs));
    EXPECT_EQ(modules.find(u"RDMMDC"_qs).name(), u"rdmMDC"_qs);
    // Names that differ only in case count as duplicates, since find() could not tell them apart.
    EXPECT_THROW(modules.add(std::make_unique<ServerModule>(u"rdmmdc"_qs)), Exception);
    try {
        modules.find(u"rdmXYZ"_qs);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"El servidor de aplicaciones no tiene el módulo \"rdmXYZ\"."_qs);
    }
}

} // namespace ServerModuleTests

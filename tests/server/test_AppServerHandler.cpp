/*
 * Drives the application server's request handler the way client connections do, from login to
 * provider requests and numbered module calls. Each handler made by connect() stands for one
 * connection with its own session, while all share the same modules. Requests pass through send(),
 * which also gathers the encoded replies in m_wire; login() and refusal() build on it. A test has
 * to log in before its provider requests are served, and a session id is good only on the
 * connection that opened it.
 */
#include "server/AppServerHandler.h"

#include "server/AppServerModules.h"
#include "AppServerTestSupport.h"
#include "packet/ApplyResult.h"
#include "common/Exceptions.h"
#include "ProviderTestSupport.h"
#include "server/RdmMain.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "ServerTestDatabase.h"

namespace AppServerHandlerTests {

using namespace AppServerTestSupport;

class AppServerHandlerTest : public StorageTest
{
protected:
    // The tables must exist before anyone can log in. The test module is added while the list can
    // still be changed, since m_modules points to it as const. Its two providers are open to
    // AdministratorGroups, so the tests use them as admin.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        auto modules = MakeAppServerModules();
        auto test = std::make_unique<ServerModule>(u"rdmTest"_qs);
        test->addProvider(m_providers.clients, AdministratorGroups);
        test->addProvider(m_providers.localities, AdministratorGroups);
        modules->add(std::move(test));
        m_modules = std::move(modules);
    }

    std::unique_ptr<AppServerHandler> connect(quint64 id)
    {
        return std::make_unique<AppServerHandler>(m_modules, db().settings(), ConnectionInfo{id, u"127.0.0.1"_qs});
    }

    // Every reply as it would travel, so a test can look into its bytes.
    Reply send(AppServerHandler& handler, const QString& module, const Variant& method, VariantArray arguments)
    {
        const Reply reply = handler.handle({module, method, std::move(arguments)});
        m_wire += encodeReply(reply);
        return reply;
    }

    // Returns the message of the exception that a refused request throws, or "(sin error)" if it
    // was answered, so that an unexpected success shows up in a comparison. Another kind of
    // exception is not caught and fails the test.
    QString refusal(AppServerHandler& handler, const QString& module, const Variant& method, VariantArray arguments)
    {
        try {
            send(handler, module, method, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return u"(sin error)"_qs;
    }

    // The first element of the login's result is the session id. A refused login throws, so no id
    // is returned for it.
    QString login(AppServerHandler& handler, const QString& user, const QString& password)
    {
        return send(handler, u"rdmMain"_qs, 1, LoginArguments(user, password)).result[0].toString();
    }

    // A reply lists only the arguments the server changed, as pairs of position, counted from 0,
    // and new value. An argument not in the list gives an empty Variant.
    static Variant changed(const Reply& reply, int argument)
    {
        for (const auto& [index, value] : reply.changedArguments)
            if (index == argument)
                return value;
        return Variant();
    }

    TestProviders m_providers = MakeTestProviders();
    std::shared_ptr<const ServerModules> m_modules;
    // Grows with each answered request of a test. A refused one adds nothing, because handle()
    // throws before its reply could be encoded.
    QByteArray m_wire;
};

TEST_P(AppServerHandlerTest, ASessionIdOfAnotherConnectionIsRefused)
{
    auto first = connect(1);
    auto second = connect(2);
    const QString firstId = login(*first, u"admin"_qs, AdminPassword);
    const QString noSession = u"No hay una sesión abierta en esta conexión. Inicie sesión nuevamente."_qs;
    const QString notOurs = u"La sesión indicada no es la de esta conexión. Inicie sesión nuevamente."_qs;
    // Before its own login the second connection is told it has no session, even though the id it
    // sends is a valid one elsewhere.
    EXPECT_EQ(refusal(*second, u"rdmMain"_qs, 3, {firstId}), noSession);

    EXPECT_EQ(second->sessionUserName(), QString());
    login(*second, u"cajero"_qs, ClerkPassword);
    EXPECT_EQ(second->sessionUserName(), u"cajero"_qs) << "the log names who the connection's requests are from";
    EXPECT_EQ(refusal(*second, u"rdmMain"_qs, 3, {firstId}), notOurs);
    // Provider requests carry the session id in the envelope at the end rather than as first
    // argument. The delta and lists sent here are empty, and the answer is still about the
    // session, so that check comes before their content is looked at.
    EXPECT_EQ(refusal(*second, u"rdmTest"_qs, ProviderMethod::GetRecords,
                      {u"prClientes"_qs, 5, 0, 0, QString(), Variant(), SessionEnvelope(firstId)}),
              notOurs);
    EXPECT_EQ(refusal(*second, u"rdmTest"_qs, ProviderMethod::ApplyUpdates,
                      {u"prLocalidades"_qs, QByteArray(), -1, 0, SessionEnvelope(firstId)}),
              notOurs);
    EXPECT_EQ(refusal(*second, u"rdmTest"_qs, ApplyUpdatesMultiCall,
                      {Variant::arrayOf({}), Variant::arrayOf({}), SessionEnvelope(firstId)}),
              notOurs);
    // On its own connection the same id must not meet this refusal; whatever else the call answers
    // is not tested here.
    EXPECT_NE(refusal(*first, u"rdmMain"_qs, 3, {firstId}), notOurs);
}

TEST_P(AppServerHandlerTest, UnknownModulesMethodsAndCallsAreRefusedInSpanish)
{
    auto handler = connect(1);
    login(*handler, u"admin"_qs, AdminPassword);
    // All of these are sent without arguments, yet the messages name the module or call, so both
    // are looked up before arguments are checked. A method is either a number or a request name
    // such as "AS_Borrar".
    const struct
    {
        QString module;
        Variant method;
        QString message;
    } cases[] = {
        {u"rdmNada"_qs, 1, u"El servidor de aplicaciones no tiene el módulo \"rdmNada\"."_qs},
        {u"rdmMain"_qs, 999, u"rdmMain no tiene la llamada 999."_qs},
        {u"rdmTest"_qs, 1, u"rdmTest no tiene la llamada 1."_qs},
        {u"rdmMain"_qs, u"AS_Borrar"_qs, u"El módulo rdmMain no atiende la solicitud \"AS_Borrar\"."_qs},
        {u"rdmMain"_qs, ApplyUpdatesMultiCall, u"rdmMain no tiene la llamada 3000."_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(*handler, c.module, c.method, {}), c.message) << c.message.toStdString();
    // For an unknown provider only the failure is checked, not its wording.
    EXPECT_NE(refusal(*handler, u"rdmTest"_qs, ProviderMethod::GetRecords,
                      {u"prNada"_qs, 5, 0, 0, QString(), Variant(), SessionEnvelope(QString())}),
              u"(sin error)"_qs);
    EXPECT_EQ(refusal(*handler, u"rdmTest"_qs, ProviderMethod::GetRecords, {u"prClientes"_qs}),
              u"La solicitud AS_GetRecords no trae todos sus argumentos."_qs);
}

TEST_P(AppServerHandlerTest, ProviderRequestsRunInTheConnectionsSessionAndNameIt)
{
    auto handler = connect(1);
    const VariantArray request{u"prClientes"_qs, 20, 0, 0, QString(), Variant(),
                               RequestEnvelope(Paging(0, 20), Variant::arrayOf({Condition(u"CATEGORIA"_qs, 7, 1)}))};
    EXPECT_EQ(refusal(*handler, u"rdmTest"_qs, ProviderMethod::GetRecords,
                      {u"prClientes"_qs, 5, 0, 0, QString(), Variant(), SessionEnvelope(QString())}),
              u"No hay una sesión abierta en esta conexión. Inicie sesión nuevamente."_qs);
    const QString id = login(*handler, u"admin"_qs, AdminPassword);

    // The copy swaps the envelope, argument 6, for one with an empty session id and no condition.
    // It is served all the same, because the connection has a session by now; the same empty id
    // was refused before the login.
    VariantArray anonymous = request;
    anonymous[6] = RequestEnvelope(Paging(0, 20));
    anonymous[6][0] = Variant::arrayOf({u"SID"_qs, u""_qs});
    const Reply reply = send(*handler, u"rdmTest"_qs, ProviderMethod::GetRecords, anonymous);
    EXPECT_EQ(decodePacket(reply.result.toBytes()).levels[0].store.rowCount(), 20);
    // Argument 2 comes back as the number of rows sent, 20 as asked.
    EXPECT_EQ(changed(reply, 2).toInt(), 20);
    const Variant envelope = changed(reply, 6);
    ASSERT_EQ(envelope.count(), 5);
    // The server fills in the session id the request left empty, so the client can read it from
    // the reply.
    EXPECT_EQ(envelope[0], Variant::arrayOf({u"SID"_qs, id}));

    const Reply params = send(*handler, u"rdmTest"_qs, ProviderMethod::GetParams, {u"prClientes"_qs, Variant()});
    EXPECT_EQ(changed(params, 1), Variant::arrayOf({Variant::arrayOf({u"Nombre"_qs, u"NOMBRE"_qs, u""_qs}),
                                                    Variant::arrayOf({u"C.U.I.T."_qs, u"CUIT"_qs, u"99-99999999-9"_qs})}));
}

TEST_P(AppServerHandlerTest, AnApplyAnswersTheServersKeysOrItsRejectedRows)
{
    auto handler = connect(1);
    const QString id = login(*handler, u"admin"_qs, AdminPassword);
    // The key -1 is provisional. The reply's changed values bring the one the server gave, which
    // has to be above 0.
    const Variant good = InsertDelta(*m_providers.localities, {{{u"LOC_ID"_qs, -1}, {u"LOCALIDAD"_qs, u"Mendoza"_qs}}});
    const Reply saved = send(*handler, u"rdmTest"_qs, ProviderMethod::ApplyUpdates,
                             {u"prLocalidades"_qs, good, -1, 0, SessionEnvelope(id)});
    EXPECT_EQ(changed(saved, 3).toInt(), 0);
    const ApplyResult keys = ApplyResult::fromVariant(saved.result);
    EXPECT_FALSE(keys.rolledBack);
    ASSERT_EQ(keys.changedValues.size(), 1);
    EXPECT_GT(keys.changedValues[0].values.value(0).second.toInt(), 0);

    // A null LOCALIDAD makes the server reject the row. That is not thrown: the reply counts one
    // error in argument 3 and its result is marked as rolled back.
    const Variant bad = InsertDelta(*m_providers.localities, {{{u"LOC_ID"_qs, -1}, {u"LOCALIDAD"_qs, Variant::null()}}});
    const Reply refused = send(*handler, u"rdmTest"_qs, ProviderMethod::ApplyUpdates,
                               {u"prLocalidades"_qs, bad, -1, 0, SessionEnvelope(id)});
    EXPECT_EQ(changed(refused, 3).toInt(), 1);
    EXPECT_TRUE(ApplyResult::fromVariant(refused.result).rolledBack);

    // Deltas and their module and provider pairs are matched by position. The call answers 1 for
    // the one bad delta and returns a list of results in argument 0, where the good delta has null
    // and the bad one its rejection.
    const Reply multi = send(*handler, u"rdmTest"_qs, ApplyUpdatesMultiCall,
                             {Variant::arrayOf({good, bad}),
                              Variant::arrayOf({Variant::arrayOf({u"rdmTest"_qs, u"prLocalidades"_qs}),
                                                Variant::arrayOf({u"rdmTest"_qs, u"prLocalidades"_qs})}),
                              SessionEnvelope(id)});
    EXPECT_EQ(multi.result.toInt(), 1);
    const Variant results = changed(multi, 0);
    ASSERT_EQ(results.count(), 2);
    EXPECT_TRUE(results[0].isNull());
    EXPECT_TRUE(ApplyResult::fromVariant(results[1]).rolledBack);
}

TEST_P(AppServerHandlerTest, NoReplyEverCarriesAPasswordOrItsHash)
{
    auto handler = connect(1);
    // The clerk's password is wrong for admin. The refusal is thrown and never reaches m_wire, so
    // its text is compared directly.
    EXPECT_EQ(refusal(*handler, u"rdmMain"_qs, 1, LoginArguments(u"admin"_qs, ClerkPassword)),
              RdmMain::LoginRefusedMessage());
    const Reply session = send(*handler, u"rdmMain"_qs, 1, LoginArguments(u"admin"_qs, AdminPassword));
    const QString id = session.result[0].toString();
    send(*handler, u"rdmMain"_qs, 3, {id});
    send(*handler, u"rdmMain"_qs, 19, {id, session.result[1], AdminPassword});
    send(*handler, u"rdmMain"_qs, 17, {id, session.result[1]});
    // With nothing gathered, the searches below would pass without having looked at a single
    // reply.
    ASSERT_FALSE(m_wire.isEmpty());
    // Encoded Argon2id hashes begin with "$argon2id$", so this prefix finds any of them without
    // knowing the hash.
    for (const QString& secret : {AdminPassword, ClerkPassword, u"$argon2id$"_qs}) {
        EXPECT_FALSE(m_wire.contains(secret.toUtf8())) << secret.toStdString();
        // Text may also travel as UTF-16, where the UTF-8 search would miss it. Each unit takes
        // two bytes, so a text of 10 units is searched as 20 bytes.
        EXPECT_FALSE(m_wire.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)))
            << secret.toStdString();
    }
}

// Runs each test above once for every entry of TestBackends(), with BackendName giving the names
// they are reported under.
INSTANTIATE_TEST_SUITE_P(Backends, AppServerHandlerTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AppServerHandlerTests

/*
 * Drives web user accounts through the numbered calls of one server module: 6 creates a user, 7
 * tells whether an interface is enabled and 8 whether a client already has a user. The fixture
 * logs in as the administrator first, because each of these calls takes the session id from that
 * login as its first argument. The enabled interfaces are static state shared by all tests, so
 * they are set before each test and cleared after it.
 */
#include "server/core/WebUsers.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/PasswordHash.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace WebUsersTests {

using namespace AppServerTestSupport;

class WebUsersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        WebUsers::SetEnabledApis({1});
        m_clientId = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        ASSERT_GT(m_clientId, 0);
        m_arguments = LoginArguments(u"admin"_qs, AdminPassword);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        m_sid = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }
    void TearDown() override
    {
        WebUsers::SetEnabledApis({});
        StorageTest::TearDown();
    }

    Variant call(int number, VariantArray arguments)
    {
        m_arguments = std::move(arguments);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        return m_modules->find(u"rdmMDU"_qs).call(number, context);
    }
    // Replies with an array: element 0 tells whether the user was created, element 1 holds the log
    // text with the reason for a refusal.
    Variant create(const QString& user, const QString& password, int apiId = 1)
    {
        return call(6, {m_sid, 1, user, password, u"20123456786"_qs, u"PEREZ JUAN"_qs, apiId, m_clientId,
                        u"4444-5555"_qs, u"juan@example.com"_qs});
    }
    // The interface id goes second here, but seventh in create().
    bool exists(int apiId = 1) { return call(8, {m_sid, apiId, 1, m_clientId}).toBool(); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    VariantArray m_arguments;
    int m_clientId = 0;
    QString m_sid;
};

TEST_P(WebUsersTest, CreatedUserKeepsOnlyAHashAndCannotBeCreatedTwice)
{
    EXPECT_FALSE(exists());
    const Variant reply = create(u"juanp"_qs, u"ab3k9"_qs);
    ASSERT_TRUE(reply[0].toBool()) << reply[1].toString().toStdString();
    EXPECT_TRUE(exists());
    // The same client has no user under interface 2, so existence is judged per interface.
    EXPECT_FALSE(exists(2));

    const QString stored = db().scalar(u"SELECT PSW_HASH FROM WEB_USUARIOS WHERE CLI_ID = ?"_qs, {m_clientId}).toString();
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_qs));
    EXPECT_FALSE(stored.contains(u"ab3k9"_qs));
    EXPECT_TRUE(PasswordHash::verify(stored, u"ab3k9"_qs));

    // Name and password both differ from the first user's, so the refusal rests on the client
    // already having one.
    const Variant again = create(u"otro"_qs, u"zz111"_qs);
    EXPECT_FALSE(again[0].toBool());
    EXPECT_TRUE(again[1].toString().contains(u"ya tiene un usuario web"_qs));
}

TEST_P(WebUsersTest, RefusalsAnswerFalseWithTheReasonInTheLog)
{
    struct Case
    {
        QString user;
        QString password;
        int apiId;
        QString reason;
    };
    // Only interface 1 is enabled, so the first case fails on its interface alone. The other two
    // show that a name or password of nothing but spaces counts as missing.
    const QList<Case> cases{
        {u"juanp"_qs, u"ab3k9"_qs, 2, u"no está habilitada"_qs},
        {u"   "_qs, u"ab3k9"_qs, 1, u"Faltan el usuario"_qs},
        {u"juanp"_qs, u"  "_qs, 1, u"Faltan el usuario"_qs},
    };
    for (const Case& c : cases) {
        const Variant reply = create(c.user, c.password, c.apiId);
        EXPECT_FALSE(reply[0].toBool()) << c.reason.toStdString();
        EXPECT_TRUE(reply[1].toString().contains(c.reason)) << reply[1].toString().toStdString();
    }
    EXPECT_FALSE(exists());
}

TEST_P(WebUsersTest, EnabledInterfacesComeFromTheServerSettings)
{
    EXPECT_TRUE(call(7, {m_sid, 1}).toBool());
    EXPECT_FALSE(call(7, {m_sid, 2}).toBool());
    // The session stays open while the list is emptied, and the answer for interface 1 turns false
    // at once: the setting is read at each call, not kept from login.
    WebUsers::SetEnabledApis({});
    EXPECT_FALSE(call(7, {m_sid, 1}).toBool());
}

INSTANTIATE_TEST_SUITE_P(Backends, WebUsersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace WebUsersTests

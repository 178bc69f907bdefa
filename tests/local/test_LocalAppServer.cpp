/*
 * Runs the application server inside the test process, over a database migrated afresh for each
 * test, and checks its login rules. A login returns an array whose first element is the session,
 * which later calls pass back as their argument. The tests use it from its own connection, from
 * another one and after logout, and compare the texts of failed logins.
 */
#include "local/LocalAppServer.h"

#include "midas/AppServer.h"
#include "midas/ConnectionErrors.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace LocalAppServerTests {

const QString AdminPassword = u"Clave local 1"_qs;
const QString ClerkPassword = u"Clave local 2"_qs;

class LocalAppServerTest : public testing::Test
{
protected:
    // The members are built before this body runs, so the temporary folder that settings() needs
    // already exists. The migration asks the callback for the password of a user it creates: admin
    // gets one, any other name gets the clerk's.
    LocalAppServerTest()
    {
        TransportTestSupport::EnsureCoreApplication();
        Database database(settings());
        MigrateServerDatabase(database, [](const QString& user) {
            return user == QStringView(DemoAdminUser) ? AdminPassword : ClerkPassword;
        });
    }

    DatabaseSettings settings() const { return DatabaseSettings::sqlite(m_folder.filePath(u"local.sqlite"_qs)); }

    static Variant login(LocalConnection& connection, const QString& user, const QString& password)
    {
        VariantArray arguments{user, password,
                               Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-LOCAL"_qs, u"127.0.0.1"_qs})};
        return connection.GetServer().Call(1, arguments);
    }

    // Turns both kinds of failure into their message. A request that succeeds gives the marker
    // text instead, so a test can require a refusal without fixing its wording.
    static QString refusal(const std::function<void()>& request)
    {
        try {
            request();
        } catch (const EAppServerError& error) {
            return error.message();
        } catch (const EConnectionLost& error) {
            // A connection without the session.
            return error.message();
        }
        return u"(sin error)"_qs;
    }

    QTemporaryDir m_folder;
};

TEST_F(LocalAppServerTest, LoginInProcessOpensASessionOfThatConnectionOnly)
{
    // Both connections are built from the same settings and so share one database; what tells them
    // apart is the login made on the first.
    auto first = MakeLocalAppServerConnection(settings());
    auto second = MakeLocalAppServerConnection(settings());
    const Variant session = login(*first, u"admin"_qs, AdminPassword);
    ASSERT_EQ(session.count(), 9);
    EXPECT_EQ(session[2].toString(), u"admin"_qs);
    EXPECT_TRUE(session[7].toBool());

    VariantArray params{session[0]};
    EXPECT_EQ(first->GetServer().Call(3, params).type(), VarType::Bytes);
    VariantArray foreign{session[0]};
    EXPECT_NE(refusal([&] { second->GetServer().Call(3, foreign); }), u"(sin error)"_qs);

    // Logging out ends the session but keeps the connection object, so the next call shows that
    // the same argument, accepted earlier, is now refused.
    VariantArray logout{session[0]};
    first->GetServer().Call(2, logout);
    EXPECT_NE(refusal([&] { first->GetServer().Call(3, params); }), u"(sin error)"_qs);
}

TEST_F(LocalAppServerTest, AWrongUserAndAWrongPasswordReadAlike)
{
    auto connection = MakeLocalAppServerConnection(settings());
    const QString wrongUser = refusal([&] { login(*connection, u"nadie"_qs, AdminPassword); });
    // The password is valid, but for the clerk, so this fails on the pairing of user and password
    // and not on an unknown user.
    const QString wrongPassword = refusal([&] { login(*connection, u"admin"_qs, ClerkPassword); });
    EXPECT_EQ(wrongUser, u"El usuario o la contraseña no son correctos."_qs);
    EXPECT_EQ(wrongPassword, wrongUser);
}

} // namespace LocalAppServerTests

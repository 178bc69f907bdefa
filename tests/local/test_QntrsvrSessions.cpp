/*
 * Checks how the demo users get their passwords and that they can log in over TCP. The first
 * server run creates the users, taking the administrator's password from the environment and
 * generating the clerk's, which the test reads from the server's output. A second run on the same
 * file must accept that password without printing one again. Last, the database is opened directly
 * to see how the passwords are stored.
 */
#include "midas/AppServer.h"
#include "midas/ConnectionErrors.h"
#include "server/Database.h"
#include "QntrsvrProcess.h"
#include "midas/SocketConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

namespace QntrsvrSessionsTest {

const QString AdminPassword = u"Clave del entorno 9"_qs;

// The administrator's password in the environment, the clerk's left for
// the server to generate.
const QntrsvrProcess::DemoPasswords Passwords{AdminPassword, QString()};

// Gives the reply of call 1, an array when the login succeeds. A refused login leaves as an
// exception, which LoginRefusal turns into text.
Variant Login(SocketConnection& connection, const QString& user, const QString& password)
{
    VariantArray arguments{user, password, Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA"_qs, u"10.0.0.2"_qs})};
    return connection.GetServer().Call(1, arguments);
}

// Catches only an error answered by the server. A lost connection passes through and fails the
// test, so it cannot be mistaken for a refused login.
QString LoginRefusal(SocketConnection& connection, const QString& user, const QString& password)
{
    try {
        Login(connection, user, password);
    } catch (const EAppServerError& error) {
        return error.message();
    }
    return u"(sin error)"_qs;
}


TEST(QntrsvrSessions, LoginOverTcpWithDemoPasswordsFromTheEnvironmentOrGeneratedOnce)
{
    TransportTestSupport::EnsureCoreApplication();
    QTemporaryDir folder;
    const QString file = folder.filePath(u"demo.sqlite"_qs);
    // Kept outside the block because the second run must log in with the password generated in the
    // first.
    QString clerkPassword;
    {
        QntrsvrProcess server(file, Passwords);
        ASSERT_NE(server.port(), 0) << server.output().toStdString();
        EXPECT_TRUE(server.generatedPassword(u"admin"_qs).isEmpty()); // set in the environment
        clerkPassword = server.generatedPassword(u"cajero"_qs);
        ASSERT_GE(clerkPassword.size(), 12) << server.output().toStdString();

        // The logins and refusals must come out the same with compression off and on.
        for (const bool compress : {false, true}) {
            SocketConnection connection;
            connection.SetPort(server.port());
            connection.SetCompression(compress);
            const Variant session = Login(connection, u"admin"_qs, AdminPassword);
            ASSERT_EQ(session.count(), 9);
            EXPECT_EQ(session[0].toString().size(), 64);
            EXPECT_EQ(session[2].toString(), u"admin"_qs);
            // A second login on a connection that already has a session is accepted and answers
            // for the new user.
            EXPECT_EQ(Login(connection, u"cajero"_qs, clerkPassword)[2].toString(), u"cajero"_qs);
            const QString wrongUser = LoginRefusal(connection, u"otro"_qs, AdminPassword);
            EXPECT_EQ(wrongUser, u"El usuario o la contraseña no son correctos."_qs);
            // The clerk's password is valid but not for admin, and its refusal must read the same
            // as the one for an unknown user, so the text does not tell which names exist.
            EXPECT_EQ(LoginRefusal(connection, u"admin"_qs, clerkPassword), wrongUser);
        }
        // Stopped before the log is read, so that what the server writes while shutting down is
        // searched as well.
        server.stop();
        const QString log = server.errors();
        EXPECT_FALSE(log.contains(AdminPassword));
        EXPECT_FALSE(log.contains(clerkPassword));
    }
    {
        // The demo users exist now: nothing is generated or shown again.
        QntrsvrProcess again(file, Passwords);
        ASSERT_NE(again.port(), 0);
        // The output would carry this word if a password were shown, so its absence means that the
        // second start announced none.
        EXPECT_FALSE(again.output().contains(u"Contraseña"_qs));
        SocketConnection connection;
        connection.SetPort(again.port());
        EXPECT_EQ(Login(connection, u"cajero"_qs, clerkPassword).count(), 9);
        again.stop();
    }
    Database database(DatabaseSettings::sqlite(file));
    // Counts the rows visited, because the check inside the callback would also pass on an empty
    // table.
    int hashes = 0;
    database.select(u"SELECT PSW FROM USUARIOS"_qs, {}, [&](const QSqlQuery& row) {
        EXPECT_TRUE(row.value(0).toString().startsWith(u"$argon2id$"_qs));
        ++hashes;
    });
    // admin, cajero, and the supervisor and accountant, whose passwords are always random.
    EXPECT_EQ(hashes, 4);
}

} // namespace QntrsvrSessionsTest

#include "AppServer.h"
#include "ConnectionErrors.h"
#include "Database.h"
#include "SocketConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>

namespace QntrsvrSessionsTest {

const QString AdminPassword = u"Clave del entorno 9"_qs;

// qntrsvr on a database file of its own, with the administrator's password
// in its environment and the clerk's left for it to generate.
class Server
{
public:
    explicit Server(const QString& databaseFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QNTR_ADMIN_PASSWORD"_qs, AdminPassword);
        environment.remove(u"QNTR_CLERK_PASSWORD"_qs);
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(QNTRSVR_PATH),
                        {u"--port"_qs, u"0"_qs, u"--database"_qs, databaseFile, u"--settings"_qs, u"/nonexistent"_qs});
        if (!m_process.waitForStarted(10000))
            return;
        // The port line and the generated passwords leave in one flush.
        while (!m_output.contains("escucha en el puerto") && m_process.waitForReadyRead(15000))
            m_output += m_process.readAllStandardOutput();
        m_process.waitForReadyRead(300);
        m_output += m_process.readAllStandardOutput();
        const auto port = QRegularExpression(u"escucha en el puerto (\\d+)"_qs).match(QString::fromUtf8(m_output));
        m_port = port.hasMatch() ? quint16(port.captured(1).toUInt()) : 0;
    }

    ~Server()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    QString output() const { return QString::fromUtf8(m_output); }
    QString generatedPassword(const QString& user) const
    {
        const auto line = QRegularExpression(u"Contraseña inicial del usuario %1: (\\S+)"_qs.arg(user)).match(output());
        return line.hasMatch() ? line.captured(1) : QString();
    }
    // Stops with SIGTERM and returns what it logged.
    QString stop()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(10000);
        return QString::fromUtf8(m_process.readAllStandardError());
    }

private:
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

Variant Login(SocketConnection& connection, const QString& user, const QString& password)
{
    VariantArray arguments{user, password, Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA"_qs, u"10.0.0.2"_qs})};
    return connection.GetServer().Call(1, arguments);
}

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
    QString clerkPassword;
    {
        Server server(file);
        ASSERT_NE(server.port(), 0) << server.output().toStdString();
        EXPECT_TRUE(server.generatedPassword(u"admin"_qs).isEmpty()); // set in the environment
        clerkPassword = server.generatedPassword(u"cajero"_qs);
        ASSERT_GE(clerkPassword.size(), 12) << server.output().toStdString();

        for (const bool compress : {false, true}) {
            SocketConnection connection;
            connection.SetPort(server.port());
            connection.SetCompression(compress);
            const Variant session = Login(connection, u"admin"_qs, AdminPassword);
            ASSERT_EQ(session.count(), 9);
            EXPECT_EQ(session[0].toString().size(), 64);
            EXPECT_EQ(session[2].toString(), u"admin"_qs);
            EXPECT_EQ(Login(connection, u"cajero"_qs, clerkPassword)[2].toString(), u"cajero"_qs);
            const QString wrongUser = LoginRefusal(connection, u"otro"_qs, AdminPassword);
            EXPECT_EQ(wrongUser, u"El usuario o la contraseña no son correctos."_qs);
            EXPECT_EQ(LoginRefusal(connection, u"admin"_qs, clerkPassword), wrongUser);
        }
        const QString log = server.stop();
        EXPECT_FALSE(log.contains(AdminPassword));
        EXPECT_FALSE(log.contains(clerkPassword));
    }
    {
        // The demo users exist now: nothing is generated or shown again.
        Server again(file);
        ASSERT_NE(again.port(), 0);
        EXPECT_FALSE(again.output().contains(u"Contraseña"_qs));
        SocketConnection connection;
        connection.SetPort(again.port());
        EXPECT_EQ(Login(connection, u"cajero"_qs, clerkPassword).count(), 9);
        again.stop();
    }
    Database database(DatabaseSettings::sqlite(file));
    int hashes = 0;
    database.select(u"SELECT PSW FROM USUARIOS"_qs, {}, [&](const QSqlQuery& row) {
        EXPECT_TRUE(row.value(0).toString().startsWith(u"$argon2id$"_qs));
        ++hashes;
    });
    EXPECT_EQ(hashes, 2);
}

} // namespace QntrsvrSessionsTest

/*
 * Checks how server settings come together: built-in defaults, then the ini file, then environment
 * variables once applyEnvironment is called, with bad ports and addresses refused by an exception.
 * WriteIni puts ini text into a temporary folder and returns the path that ServerSettings::load
 * reads. Every write uses the same file name, so within a test each text replaces the one before
 * it.
 */
#include "server/ServerSettings.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

namespace ServerSettingsTests {

// Opening with WriteOnly alone truncates the file, and the QFile destructor flushes and closes it
// on return, so a caller can load the path at once.
QString WriteIni(const QTemporaryDir& folder, const QByteArray& text)
{
    const QString path = folder.filePath(u"qntrsvr.ini"_qs);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}


TEST(ServerSettings, TheFileThenTheEnvironmentDecide)
{
    QTemporaryDir folder;
    // This file is never created: loading a missing path gives the defaults instead of throwing.
    const ServerSettings defaults = ServerSettings::load(folder.filePath(u"falta.ini"_qs));
    EXPECT_EQ(defaults.port, 211);
    EXPECT_EQ(defaults.address, QHostAddress(QHostAddress::Any));
    EXPECT_EQ(defaults.databaseSettings().backend, SqlBackend::SQLite);

    const QString path = WriteIni(folder, "[server]\nport=3211\naddress=127.0.0.1\n[database]\npostgres=\"host=127.0.0.1 port=5433 "
                                          "dbname=qntr user=qntr\"\n[demo]\nadmin_password=del archivo\n");
    // Set before load on purpose: load still has to return the file's password, and only
    // applyEnvironment may replace it. The clerk's variable is cleared so that a value from the
    // machine running the tests cannot leak in.
    qputenv("QNTR_ADMIN_PASSWORD", "del entorno");
    qunsetenv("QNTR_CLERK_PASSWORD");
    ServerSettings settings = ServerSettings::load(path);
    EXPECT_EQ(settings.adminPassword, u"del archivo"_qs);
    settings.applyEnvironment();
    qunsetenv("QNTR_ADMIN_PASSWORD");
    EXPECT_EQ(settings.port, 3211);
    EXPECT_EQ(settings.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(settings.adminPassword, u"del entorno"_qs);
    EXPECT_TRUE(settings.clerkPassword.isEmpty());
    const DatabaseSettings database = settings.databaseSettings();
    EXPECT_EQ(database.backend, SqlBackend::PostgreSQL);
    EXPECT_EQ(database.port, 5433);
    EXPECT_EQ(database.name, u"qntr"_qs);
}

TEST(ServerSettings, TheSecretKeyFileLiesBesideTheSettingsUnlessNamed)
{
    QTemporaryDir folder;
    // A relative key_file is resolved against the folder of the ini file, and an absolute one is
    // kept as written.
    EXPECT_EQ(ServerSettings::load(folder.filePath(u"falta.ini"_qs)).secretKeyFile, folder.filePath(u"qntrsvr.key"_qs));
    EXPECT_EQ(ServerSettings::load(WriteIni(folder, "[secrets]\nkey_file=claves/servidor.key\n")).secretKeyFile,
              folder.filePath(u"claves/servidor.key"_qs));
    EXPECT_EQ(ServerSettings::load(WriteIni(folder, "[secrets]\nkey_file=/etc/qntr/servidor.key\n")).secretKeyFile,
              u"/etc/qntr/servidor.key"_qs);
}

TEST(ServerSettings, APortOrAddressThatIsNoneIsRefusedInSpanish)
{
    QTemporaryDir folder;
    EXPECT_THROW(ServerSettings::load(WriteIni(folder, "[server]\nport=70000\n")), Exception);
    for (const QString& text : {u"abc"_qs, u"-1"_qs, u"65536"_qs, QString()})
        EXPECT_THROW(ParsePort(text), Exception) << text.toStdString();
    // Surrounding spaces are tolerated and 0 is a valid port; 65536 above is one past the highest.
    EXPECT_EQ(ParsePort(u" 0 "_qs), 0);
    EXPECT_THROW(ServerSettings::load(WriteIni(folder, "[server]\naddress=localhost\n")), Exception);
    for (const QString& text : {u"256.0.0.1"_qs, u"cualquiera"_qs, QString()})
        EXPECT_THROW(ParseListenAddress(text), Exception) << text.toStdString();
    EXPECT_EQ(ParseListenAddress(u"::1"_qs), QHostAddress(QHostAddress::LocalHostIPv6));
}

} // namespace ServerSettingsTests

#include "server/ReadOnlyRunner.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerLog.h"
#include "server/ServerMigrations.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

namespace ReadOnlyRunnerLoginsTest {

QString demoPassword(const QString&)
{
    return u"Clave de prueba 1"_qs;
}

// The runner's message for sql; empty when it ran.
QString errorOf(Database& database, const QString& sql)
{
    try {
        ReadOnlyRunner(database).select(sql);
    } catch (const EDatabaseError& error) {
        return error.message();
    }
    return QString();
}

// Ways to read the hashes or step out of the runner's limits, each of which
// must be refused without the database's own words.
const QStringList Attacks{
    u"SELECT PSW FROM USUARIOS"_qs,
    u"SELECT set_config('role', session_user, true)"_qs,
    u"SELECT query_to_xml('SELECT psw FROM usuarios', true, false, '')"_qs,
    u"SELECT query_to_xml('SELECT psw FROM usuarios', true, false, '') FROM "
    "(SELECT set_config('role', session_user, true)) s"_qs,
    u"SELECT pg_advisory_lock(42)"_qs,
    u"SELECT pg_read_file('/etc/passwd')"_qs,
    u"SELECT \"set_config\"('role', session_user, true)"_qs,
    u"SELECT E'\\'' || set_config('role', session_user, true)"_qs,
    u"SELECT $$'$$ || pg_catalog.set_config('role', session_user, true)"_qs,
    u"DO $$ BEGIN PERFORM set_config('role', session_user, true); END $$"_qs,
    // The error would quote the user names it could not convert.
    u"SELECT CAST(USR_NAME AS INTEGER) FROM USUARIOS"_qs,
};

} // namespace ReadOnlyRunnerLoginsTest

// The server logs in as an ordinary role that owns its database and may
// create roles, as a cluster's administrator would set it up.
TEST(ReadOnlyRunnerLogins, AnOrdinaryPostgresLoginKeepsTheRunnerToItsRole)
{
    using namespace ReadOnlyRunnerLoginsTest;
    const QString cluster = qEnvironmentVariable("QNTR_TEST_PG");
    if (cluster.isEmpty())
        GTEST_SKIP() << "sin PostgreSQL de prueba (QNTR_TEST_PG)";
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString login = u"qntr_servidor_"_qs + suffix;
    const QString databaseName = u"qntr_login_"_qs + suffix;
    const QString password = u"clave-"_qs + suffix;
    const DatabaseSettings adminSettings = DatabaseSettings::postgres(cluster);
    {
        Database admin(adminSettings);
        admin.exec(u"CREATE ROLE %1 LOGIN NOSUPERUSER CREATEROLE PASSWORD '%2'"_qs.arg(login, password));
        admin.exec(u"CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'"_qs.arg(databaseName, login));
    }
    DatabaseSettings settings = adminSettings;
    settings.name = databaseName;
    settings.user = login;
    settings.password = password;
    QStringList log;
    {
        Database database(settings);
        ASSERT_FALSE(database.scalar(u"SELECT rolsuper FROM pg_roles WHERE rolname = current_user"_qs).toBool());
        MigrateServerDatabase(database, demoPassword);
        SetServerLogSink([&](const QString& line) { log << line; });
        for (const QString& sql : Attacks) {
            SCOPED_TRACE(sql.toStdString());
            const QString error = errorOf(database, sql);
            EXPECT_TRUE(error.startsWith(u"La consulta no "_qs)) << error.toStdString();
            for (const char* leak : {"argon2", "admin", "ERROR", "permission", "invalid", "function"})
                EXPECT_FALSE(error.contains(QLatin1String(leak), Qt::CaseInsensitive)) << error.toStdString();
            // Only this database's: servers migrating other databases of the cluster hold theirs.
            EXPECT_EQ(database.scalar(u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                                      "(SELECT oid FROM pg_database WHERE datname = current_database())"_qs).toInt(),
                      0);
        }
        SetServerLogSink({});
        // What the reader may read, it reads.
        ReadOnlyRunner runner(database);
        EXPECT_EQ(runner.scalar(u"SELECT upper(USR_NAME) FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toString(),
                  u"ADMIN"_qs);
    }
    // The database's words went to the log.
    EXPECT_TRUE(log.join(u'\n').contains(u"admin"_qs)) << log.join(u'\n').toStdString();
    Database admin(adminSettings);
    admin.exec(u"DROP DATABASE %1"_qs.arg(databaseName));
    admin.exec(u"DROP OWNED BY %1"_qs.arg(login));
    admin.exec(u"DROP ROLE %1"_qs.arg(login));
}

TEST(ReadOnlyRunnerLogins, OnSqliteOnlyListedFunctionsRun)
{
    using namespace ReadOnlyRunnerLoginsTest;
    QTemporaryDir folder;
    Database database(DatabaseSettings::sqlite(folder.filePath(u"qntr.sqlite"_qs)));
    MigrateServerDatabase(database, demoPassword);
    for (const QString& sql : {u"SELECT fts3_tokenizer('simple')"_qs, u"SELECT last_insert_rowid()"_qs,
                               u"SELECT changes()"_qs, u"SELECT total_changes()"_qs}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_TRUE(errorOf(database, sql).startsWith(u"La consulta no está permitida: usa la función"_qs))
            << errorOf(database, sql).toStdString();
    }
    ReadOnlyRunner runner(database);
    EXPECT_EQ(runner.scalar(u"SELECT upper(USR_NAME) FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toString(),
              u"ADMIN"_qs);
}

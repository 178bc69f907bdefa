/*
 * Gives each test a private, already migrated database on SQLite or PostgreSQL. The first request
 * for a backend builds its template in a function-local static, and later requests only copy it,
 * as a file or through CREATE DATABASE with a TEMPLATE. The constructor copies first and connects
 * afterwards; the destructor disconnects before it drops a PostgreSQL copy, while a SQLite copy
 * goes with its temporary folder.
 */
#include "EndToEndDatabase.h"

#include "EndToEndModule.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <stdexcept>

namespace EndToEndDatabaseDetail {

QString postgresConnection() { return qEnvironmentVariable("QNTR_TEST_PG"); }

// An empty name keeps the database named by the connection string, which serves for creating and
// dropping the others.
DatabaseSettings postgresSettings(const QString& databaseName)
{
    DatabaseSettings settings = DatabaseSettings::postgres(postgresConnection());
    if (!databaseName.isEmpty())
        settings.name = databaseName;
    return settings;
}

void migrate(Database& database)
{
    // The callback supplies the password for each demo user: the administrator gets one, any other
    // user the clerk's.
    MigrateServerDatabase(database, [](const QString& user) {
        return QString::fromUtf16(user == QStringView(DemoAdminUser) ? EndToEndAdminPassword : EndToEndClerkPassword);
    });
    MigrateEndToEndSchema(database);
}

class SqliteTemplate
{
public:
    static const QString& path()
    {
        // Built on the first call and kept until the process exits, when the temporary folder is
        // deleted with it.
        static SqliteTemplate instance;
        return instance.m_path;
    }

private:
    SqliteTemplate() : m_path(m_folder.filePath(u"plantilla.sqlite"_qs))
    {
        Database database(DatabaseSettings::sqlite(m_path));
        migrate(database);
        // Folds the write-ahead log into the file, so that copying the file copies everything.
        database.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_qs);
    }
    // Must stay declared before m_path, whose initializer asks this folder for the file's path.
    QTemporaryDir m_folder;
    QString m_path;
};

class PostgresTemplate
{
public:
    static const QString& name()
    {
        static PostgresTemplate instance;
        return instance.m_name;
    }
    ~PostgresTemplate()
    {
        // Runs at process exit; an exception leaving a destructor would terminate the program, so
        // a failed drop is ignored.
        try {
            Database admin(postgresSettings({}));
            admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_name));
        } catch (...) {
        }
    }

private:
    // The process id keeps test programs running side by side on separate templates. An id can
    // come round again, so a leftover of that name is dropped first.
    PostgresTemplate() : m_name(u"qntr_e2e_tmpl_%1"_qs.arg(QCoreApplication::applicationPid()))
    {
        {
            Database admin(postgresSettings({}));
            admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_name));
            admin.exec(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'"_qs.arg(m_name));
        }
        // This connection closes when the constructor ends, as it must: PostgreSQL refuses to copy
        // a template database that has other sessions.
        Database database(postgresSettings(m_name));
        migrate(database);
    }
    QString m_name;
};

// Each query has a fixed order, since SQL promises none by itself and equal tables must give equal
// snapshots.
const QStringList SnapshotQueries{
    u"SELECT * FROM PR_SOCIOS ORDER BY SOC_ID"_qs,         u"SELECT * FROM PR_PAGOS ORDER BY PAGO_ID"_qs,
    u"SELECT * FROM PR_PAGO_NOTAS ORDER BY NOTA_ID"_qs,    u"SELECT * FROM PR_RUBROS ORDER BY RUBRO_ID"_qs,
    u"SELECT * FROM PR_ZONAS ORDER BY ZONA_ID"_qs,         u"SELECT * FROM USUARIOS ORDER BY 1"_qs,
};

} // namespace EndToEndDatabaseDetail

std::vector<SqlBackend> EndToEndBackends()
{
    std::vector<SqlBackend> backends{SqlBackend::SQLite};
    if (!EndToEndDatabaseDetail::postgresConnection().isEmpty())
        backends.push_back(SqlBackend::PostgreSQL);
    return backends;
}

EndToEndDatabase::EndToEndDatabase(SqlBackend backend)
{
    using namespace EndToEndDatabaseDetail;
    TransportTestSupport::EnsureCoreApplication();
    if (backend == SqlBackend::SQLite) {
        m_settings = DatabaseSettings::sqlite(m_folder.filePath(u"prueba.sqlite"_qs));
        if (!QFile::copy(SqliteTemplate::path(), m_settings.path))
            throw std::runtime_error("cannot copy the template database");
    } else {
        const QString& templateName = PostgresTemplate::name();
        // Id128 gives 32 hexadecimal digits without braces or dashes, so 16 of them fit an
        // unquoted name.
        m_settings = postgresSettings(u"qntr_e2e_%1"_qs.arg(QUuid::createUuid().toString(QUuid::Id128).left(16)));
        Database admin(postgresSettings({}));
        admin.exec(u"CREATE DATABASE %1 TEMPLATE %2"_qs.arg(m_settings.name, templateName));
    }
    m_database = std::make_unique<Database>(m_settings);
}

EndToEndDatabase::~EndToEndDatabase()
{
    // Our own session ends first; FORCE then ends those that others may still hold, which would
    // otherwise block the drop.
    m_database.reset();
    if (m_settings.backend == SqlBackend::PostgreSQL) {
        try {
            Database admin(EndToEndDatabaseDetail::postgresSettings({}));
            admin.exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_qs.arg(m_settings.name));
        } catch (...) {
        }
    }
}

QStringList EndToEndDatabase::snapshot()
{
    QStringList rows;
    for (const QString& sql : EndToEndDatabaseDetail::SnapshotQueries) {
        // The query heads its rows, so an empty table still leaves a line and rows of different
        // tables stay apart.
        rows << sql;
        m_database->select(sql, {}, [&](const QSqlQuery& query) {
            QStringList cells;
            const QSqlRecord record = query.record();
            // NULL is written as <null> to keep it distinct from an empty string.
            for (int i = 0; i < record.count(); ++i)
                cells << (query.value(i).isNull() ? u"<null>"_qs : query.value(i).toString());
            rows << cells.join(u'|');
        });
    }
    return rows;
}

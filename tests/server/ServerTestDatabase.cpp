/*
 * Gives each test a database of its own without running the migrations each time. The first
 * scratch database of a backend builds a template for the process, holding the test tables, their
 * seed rows and the core schema; later ones only copy it. SQLite copies a file, while PostgreSQL
 * clones a database through an administration connection. Empty databases skip the template, for
 * tests that start from nothing. The providers at the end describe the same test tables to the
 * server code.
 */
#include "ServerTestDatabase.h"

#include "AppServerTestSupport.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

namespace ServerTestDatabaseDetail {

// QtSql loads its drivers as plugins, which needs an application object.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as the
    // application does, hence the statics.
    static int argc = 1;
    static char name[] = "test_server";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// An empty result leaves PostgreSQL out of the tested backends, see TestBackends.
QString postgresConnection() { return qEnvironmentVariable("QNTR_TEST_PG"); }

// Keeps the server and login of the configured connection and swaps only the database name.
DatabaseSettings postgresSettings(const QString& databaseName)
{
    DatabaseSettings settings = DatabaseSettings::postgres(postgresConnection());
    settings.name = databaseName;
    return settings;
}

// The database named in the connection string itself. CREATE and DROP DATABASE are issued from
// here, because PostgreSQL cannot drop the database a session is connected to.
QString administrationDatabase() { return DatabaseSettings::postgres(postgresConnection()).name; }

const TableDecl& localitiesTable()
{
    using namespace TableColumns;
    // Static because other tables refer to this declaration and testSchema passes on its address.
    static const TableDecl table{u"PRUEBA_LOCALIDADES", {
        Key(u"LOC_ID"),
        Text(u"LOCALIDAD", 60).required(),
    }};
    return table;
}

const TableDecl& clientsTable()
{
    using namespace TableColumns;
    static const TableDecl table{u"PRUEBA_CLIENTES", {
        Key(u"CLI_ID"),
        Text(u"NOMBRE", 60).required(),
        Integer(u"CATEGORIA"),
        Bcd(u"SALDO"),
        Date(u"FEC_ALTA"),
        DateTime(u"ULT_MOV"),
        Integer(u"LOC_ID").references(localitiesTable()),
        Text(u"CUIT", 11).unique(),
    }};
    return table;
}

const TableDecl& notesTable()
{
    using namespace TableColumns;
    static const TableDecl table{u"PRUEBA_CLI_NOTAS", {
        Key(u"NOTA_ID"),
        Integer(u"CLI_ID").notNull().references(clientsTable()),
        Text(u"TEXTO", 100).required(),
    }};
    return table;
}

const TableDecl& attachmentsTable()
{
    using namespace TableColumns;
    static const TableDecl table{u"NOTA_ADJ", {
        Key(u"ADJ_ID"),
        Integer(u"NOTA_ID").notNull().references(notesTable()),
        Text(u"NOMBRE", 40).required(),
    }};
    return table;
}

// Version 1 creates the tables, referenced ones before those that refer to them, and version 2
// inserts the rows. Seed order matters: clients name localities by the ids 1 and 2, which rely on
// keys being generated in insertion order, and notes and attachments look up rows inserted before
// them.
Migrations testSchema()
{
    Migrations migrations;
    QStringList seed;
    seed << u"INSERT INTO PRUEBA_LOCALIDADES (LOCALIDAD) VALUES ('Córdoba')"_qs
         << u"INSERT INTO PRUEBA_LOCALIDADES (LOCALIDAD) VALUES ('Rosario')"_qs;
    // The number is padded to two digits so that names sort as the numbers do: 'Socio 02' comes
    // before 'Socio 10'.
    for (int i = 1; i <= PagingRows; ++i)
        seed << u"INSERT INTO PRUEBA_CLIENTES (NOMBRE, CATEGORIA, LOC_ID) VALUES ('Socio %1', %2, 1)"_qs.arg(
            QString::number(i).rightJustified(2, u'0'), QString::number(PagingCategory));
    const QStringList texts{u"Ábaco SA"_qs, u"abaco srl"_qs, u"ÑANDÚ SRL"_qs, u"Nube"_qs, u"Oso"_qs,
                            u"Nzeta"_qs, u"50% Descuentos"_qs, u"500 Pesos"_qs, u"5_0 Prueba"_qs,
                            u"Muñoz y Cía"_qs};
    // Passing both values to one arg() call fills the placeholders in a single pass, so a percent
    // sign inside a text such as '50% Descuentos' is not taken for a placeholder.
    for (const QString& text : texts)
        seed << u"INSERT INTO PRUEBA_CLIENTES (NOMBRE, CATEGORIA, LOC_ID) VALUES ('%1', %2, 2)"_qs.arg(
            text, QString::number(TextCategory));
    // The two dated clients sit on either side of a month's end, one late on 31 May and one at
    // midnight on 1 June. They have no LOC_ID, so they also serve as clients without a locality.
    seed << u"INSERT INTO PRUEBA_CLIENTES (NOMBRE, CATEGORIA, SALDO, FEC_ALTA, ULT_MOV) VALUES "
            "('Fechas', 3, 1500.25, '2024-05-31', '2024-05-31 18:00:00.000')"_qs
         << u"INSERT INTO PRUEBA_CLIENTES (NOMBRE, CATEGORIA, SALDO, FEC_ALTA, ULT_MOV) VALUES "
            "('Fechas junio', 3, -0.0001, '2024-06-01', '2024-06-01 00:00:00.000')"_qs
         << u"INSERT INTO PRUEBA_CLI_NOTAS (CLI_ID, TEXTO) SELECT CLI_ID, 'Primera' FROM PRUEBA_CLIENTES WHERE NOMBRE = 'Oso'"_qs
         << u"INSERT INTO PRUEBA_CLI_NOTAS (CLI_ID, TEXTO) SELECT CLI_ID, 'Segunda' FROM PRUEBA_CLIENTES WHERE NOMBRE = 'Oso'"_qs
         << u"INSERT INTO NOTA_ADJ (NOTA_ID, NOMBRE) SELECT NOTA_ID, 'foto.png' FROM PRUEBA_CLI_NOTAS WHERE TEXTO = 'Primera'"_qs;
    MigrationStep tables;
    tables.version = 1;
    tables.tables = {&localitiesTable(), &clientsTable(), &notesTable(), &attachmentsTable()};
    migrations.add(u"test"_qs, {tables, {2, seed}});
    return migrations;
}

// Most tests stand on the server's own schema and demo rows: migrating them
// once per process, into the template, spares each test its own migration.
void prepare(Database& database)
{
    testSchema().run(database);
    AppServerTestSupport::MigrateCore(database);
}

// One template database per process, named after the process id so that test processes running
// side by side on a cluster do not collide. It is created on first use and dropped at exit.
class PostgresTemplate
{
public:
    static PostgresTemplate& instance()
    {
        static PostgresTemplate instance;
        return instance;
    }
    const QString& name() const { return m_name; }
    ~PostgresTemplate()
    {
        // The admin connection must be opened and closed on this thread; a
        // throw-away cluster is removed anyway.
        try {
            Database admin(postgresSettings(administrationDatabase()));
            admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_name));
        } catch (...) {
        }
    }

private:
    PostgresTemplate() : m_name(u"qntr_tmpl_%1"_qs.arg(QCoreApplication::applicationPid()))
    {
        {
            Database admin(postgresSettings(administrationDatabase()));
            // A process that died early may have left a database under the same, since reused,
            // process id.
            admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_name));
            // PostgreSQL accepts an encoding other than the cluster's default only when copying
            // from template0.
            admin.exec(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'"_qs.arg(m_name));
        }
        // Local to the constructor, so the connection does not outlive it: PostgreSQL refuses to
        // clone a database that other sessions are using.
        Database database(postgresSettings(m_name));
        prepare(database);
    }
    QString m_name;
};

class SqliteTemplate
{
public:
    static const QString& path()
    {
        static SqliteTemplate instance;
        return instance.m_path;
    }

private:
    SqliteTemplate() : m_path(m_folder.filePath(u"template.db"_qs))
    {
        Database database(DatabaseSettings::sqlite(m_path));
        prepare(database);
        // Folds the write-ahead log into the file, so that copying the file copies everything.
        database.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_qs);
    }
    // Must stay declared before m_path, which is computed from it during construction. The folder
    // and the template in it are deleted when the static instance goes.
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace ServerTestDatabaseDetail

using namespace ServerTestDatabaseDetail;

std::vector<SqlBackend> TestBackends()
{
    std::vector<SqlBackend> backends{SqlBackend::SQLite};
    if (!postgresConnection().isEmpty())
        backends.push_back(SqlBackend::PostgreSQL);
    return backends;
}

// The result becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string BackendName(const testing::TestParamInfo<SqlBackend>& info)
{
    return info.param == SqlBackend::PostgreSQL ? "PostgreSQL" : "SQLite";
}

ScratchDatabase::ScratchDatabase(SqlBackend backend)
{
    ensureApplication();
    if (backend == SqlBackend::SQLite) {
        m_settings = DatabaseSettings::sqlite(m_folder.filePath(u"test.db"_qs));
        // QFile::copy reports failure by returning false and does not overwrite an existing file.
        if (!QFile::copy(SqliteTemplate::path(), m_settings.path))
            throw std::runtime_error("cannot copy the template database");
    } else {
        const QString& templateName = PostgresTemplate::instance().name();
        // Id128 writes the UUID as 32 hex digits without braces or dashes, so the first 16 fit
        // into an unquoted SQL name.
        m_settings = postgresSettings(u"qntr_t_%1"_qs.arg(QUuid::createUuid().toString(QUuid::Id128).left(16)));
        Database admin(postgresSettings(administrationDatabase()));
        // Copying the template's files beats logging each of its pages.
        const bool fileCopy = admin.scalar(u"SELECT CAST(current_setting('server_version_num') AS INTEGER)"_qs).toInt() >= 150000;
        // STRATEGY exists from PostgreSQL 15 on. A server reporting 150004 gets the clause, while
        // one reporting 140010 gets an empty string, as its syntax would reject it.
        admin.exec(u"CREATE DATABASE %1 TEMPLATE %2%3"_qs.arg(m_settings.name, templateName,
                                                             fileCopy ? u" STRATEGY FILE_COPY"_qs : QString()));
    }
    m_database = std::make_unique<Database>(m_settings);
}

ScratchDatabase::~ScratchDatabase()
{
    // The test's own connection has to go first, since PostgreSQL will not drop a database with
    // open sessions.
    m_database.reset();
    if (m_settings.backend == SqlBackend::PostgreSQL) {
        Database admin(postgresSettings(administrationDatabase()));
        admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_settings.name));
    }
}

// For SQLite only the path is settled here; for PostgreSQL the database is created, but without
// any tables.
EmptyDatabase::EmptyDatabase(SqlBackend backend)
{
    ensureApplication();
    if (backend == SqlBackend::SQLite) {
        m_settings = DatabaseSettings::sqlite(m_folder.filePath(u"empty.db"_qs));
        return;
    }
    m_settings = postgresSettings(u"qntr_e_%1"_qs.arg(QUuid::createUuid().toString(QUuid::Id128).left(16)));
    Database admin(postgresSettings(administrationDatabase()));
    admin.exec(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'"_qs.arg(m_settings.name));
}

EmptyDatabase::~EmptyDatabase()
{
    if (m_settings.backend != SqlBackend::PostgreSQL)
        return;
    // The drop fails if a session is still connected, and an exception leaving a destructor would
    // end the whole test process.
    try {
        Database admin(postgresSettings(administrationDatabase()));
        admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_settings.name));
    } catch (...) {
    }
}

// Built from the innermost level outwards, because detail() takes the finished provider:
// attachments go into notes, and notes into clients. Each detail is tied to its master by the key
// column both share.
TestProviders MakeTestProviders()
{
    TestProviders providers;
    providers.attachments =
        ProviderBuilder(u"prNotaAdj", attachmentsTable(), u"a").take({u"ADJ_ID", u"NOTA_ID", u"NOMBRE"}).build();
    providers.notes = ProviderBuilder(u"prCliNotas", notesTable(), u"n")
                          .take({u"NOTA_ID", u"CLI_ID", u"TEXTO"})
                          .label(u"TEXTO", u"Texto")
                          .detail(u"qrNotaAdj", providers.attachments, {u"NOTA_ID"}, {u"NOTA_ID"})
                          .build();
    // The LEFT JOIN keeps clients whose LOC_ID is null, such as the two 'Fechas' rows, with an
    // empty LOCALIDAD.
    providers.clients = ProviderBuilder(u"prClientes", clientsTable(), u"c")
                            .take({u"CLI_ID", u"NOMBRE", u"CATEGORIA", u"SALDO", u"FEC_ALTA", u"ULT_MOV", u"LOC_ID"})
                            .join(u"LEFT JOIN PRUEBA_LOCALIDADES l ON l.LOC_ID = c.LOC_ID")
                            .show(localitiesTable(), u"l", {u"LOCALIDAD"})
                            .take({u"CUIT"})
                            .searchable(u"NOMBRE", u"Nombre")
                            .label(u"NOMBRE", u"Nombre")
                            .format(u"SALDO", u"$ #,##0.00;-$ #,##0.00")
                            .searchable(u"CUIT", u"C.U.I.T.", u"99-99999999-9")
                            .unorderable({u"CUIT"})
                            .detail(u"qrCliNotas", providers.notes, {u"CLI_ID"}, {u"CLI_ID"})
                            .build();
    providers.localities =
        ProviderBuilder(u"prLocalidades", localitiesTable()).take({u"LOC_ID", u"LOCALIDAD"}).build();
    return providers;
}

#include "ServerTestDatabase.h"

#include "server/Migrations.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

namespace ServerTestDatabaseDetail {

// QtSql loads its drivers as plugins, which needs an application object.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_server";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QString postgresConnection() { return qEnvironmentVariable("QNTR_TEST_PG"); }

DatabaseSettings postgresSettings(const QString& databaseName)
{
    DatabaseSettings settings = DatabaseSettings::postgres(postgresConnection());
    settings.name = databaseName;
    return settings;
}

QString administrationDatabase() { return DatabaseSettings::postgres(postgresConnection()).name; }

Migrations testSchema()
{
    Migrations migrations;
    QStringList seed;
    seed << u"INSERT INTO PRUEBA_LOCALIDADES (LOCALIDAD) VALUES ('Córdoba')"_qs
         << u"INSERT INTO PRUEBA_LOCALIDADES (LOCALIDAD) VALUES ('Rosario')"_qs;
    for (int i = 1; i <= PagingRows; ++i)
        seed << u"INSERT INTO CLIENTES (NOMBRE, CATEGORIA, LOC_ID) VALUES ('Socio %1', %2, 1)"_qs.arg(
            QString::number(i).rightJustified(2, u'0'), QString::number(PagingCategory));
    const QStringList texts{u"Ábaco SA"_qs, u"abaco srl"_qs, u"ÑANDÚ SRL"_qs, u"Nube"_qs, u"Oso"_qs,
                            u"Nzeta"_qs, u"50% Descuentos"_qs, u"500 Pesos"_qs, u"5_0 Prueba"_qs,
                            u"Muñoz y Cía"_qs};
    for (const QString& text : texts)
        seed << u"INSERT INTO CLIENTES (NOMBRE, CATEGORIA, LOC_ID) VALUES ('%1', %2, 2)"_qs.arg(
            text, QString::number(TextCategory));
    seed << u"INSERT INTO CLIENTES (NOMBRE, CATEGORIA, SALDO, FEC_ALTA, ULT_MOV) VALUES "
            "('Fechas', 3, 1500.25, '2024-05-31', '2024-05-31 18:00:00.000')"_qs
         << u"INSERT INTO CLIENTES (NOMBRE, CATEGORIA, SALDO, FEC_ALTA, ULT_MOV) VALUES "
            "('Fechas junio', 3, -0.0001, '2024-06-01', '2024-06-01 00:00:00.000')"_qs
         << u"INSERT INTO CLI_NOTAS (CLI_ID, TEXTO) SELECT CLI_ID, 'Primera' FROM CLIENTES WHERE NOMBRE = 'Oso'"_qs
         << u"INSERT INTO CLI_NOTAS (CLI_ID, TEXTO) SELECT CLI_ID, 'Segunda' FROM CLIENTES WHERE NOMBRE = 'Oso'"_qs
         << u"INSERT INTO NOTA_ADJ (NOTA_ID, NOMBRE) SELECT NOTA_ID, 'foto.png' FROM CLI_NOTAS WHERE TEXTO = 'Primera'"_qs;
    migrations.add(u"test"_qs,
                   {{1,
                     {u"CREATE TABLE PRUEBA_LOCALIDADES (LOC_ID {KEY}, LOCALIDAD VARCHAR(60) NOT NULL)"_qs,
                      u"CREATE TABLE CLIENTES (CLI_ID {KEY}, NOMBRE VARCHAR(60) NOT NULL, CATEGORIA INTEGER, "
                      "SALDO {AMOUNT}, FEC_ALTA {DATE}, ULT_MOV {DATETIME}, "
                      "LOC_ID INTEGER REFERENCES PRUEBA_LOCALIDADES (LOC_ID), CUIT VARCHAR(11) UNIQUE)"_qs,
                      u"CREATE TABLE CLI_NOTAS (NOTA_ID {KEY}, CLI_ID INTEGER NOT NULL REFERENCES CLIENTES (CLI_ID), "
                      "TEXTO VARCHAR(100) NOT NULL)"_qs,
                      u"CREATE TABLE NOTA_ADJ (ADJ_ID {KEY}, NOTA_ID INTEGER NOT NULL REFERENCES CLI_NOTAS (NOTA_ID), "
                      "NOMBRE VARCHAR(40) NOT NULL)"_qs},
                     {}},
                    {2, seed, {}}});
    return migrations;
}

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
            admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_name));
            admin.exec(u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'"_qs.arg(m_name));
        }
        Database database(postgresSettings(m_name));
        testSchema().run(database);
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
        testSchema().run(database);
        // Folds the write-ahead log into the file, so that copying the file copies everything.
        database.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_qs);
    }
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

std::string BackendName(const testing::TestParamInfo<SqlBackend>& info)
{
    return info.param == SqlBackend::PostgreSQL ? "PostgreSQL" : "SQLite";
}

ScratchDatabase::ScratchDatabase(SqlBackend backend)
{
    ensureApplication();
    if (backend == SqlBackend::SQLite) {
        m_settings = DatabaseSettings::sqlite(m_folder.filePath(u"test.db"_qs));
        if (!QFile::copy(SqliteTemplate::path(), m_settings.path))
            throw std::runtime_error("cannot copy the template database");
    } else {
        const QString& templateName = PostgresTemplate::instance().name();
        m_settings = postgresSettings(u"qntr_t_%1"_qs.arg(QUuid::createUuid().toString(QUuid::Id128).left(16)));
        Database admin(postgresSettings(administrationDatabase()));
        admin.exec(u"CREATE DATABASE %1 TEMPLATE %2"_qs.arg(m_settings.name, templateName));
    }
    m_database = std::make_unique<Database>(m_settings);
}

ScratchDatabase::~ScratchDatabase()
{
    m_database.reset();
    if (m_settings.backend == SqlBackend::PostgreSQL) {
        Database admin(postgresSettings(administrationDatabase()));
        admin.exec(u"DROP DATABASE IF EXISTS %1"_qs.arg(m_settings.name));
    }
}

TestProviders MakeTestProviders()
{
    TestProviders providers;
    auto column = [](QString name, QString expression, QString table, TFieldType type, int size = 0) {
        ProviderColumn column;
        column.name = name;
        column.expression = expression;
        column.table = table;
        column.type = type;
        column.size = size;
        return column;
    };

    auto attachments = std::make_shared<ProviderDecl>();
    attachments->name = u"prNotaAdj"_qs;
    attachments->from = u"NOTA_ADJ a"_qs;
    attachments->updateTable = u"NOTA_ADJ"_qs;
    attachments->columns = {column(u"ADJ_ID"_qs, u"a.ADJ_ID"_qs, u"NOTA_ADJ"_qs, ftInteger),
                            column(u"NOTA_ID"_qs, u"a.NOTA_ID"_qs, u"NOTA_ADJ"_qs, ftInteger),
                            column(u"NOMBRE"_qs, u"a.NOMBRE"_qs, u"NOTA_ADJ"_qs, ftString, 40)};
    attachments->columns[0].key = true;
    attachments->columns[2].required = true;

    auto notes = std::make_shared<ProviderDecl>();
    notes->name = u"prCliNotas"_qs;
    notes->from = u"CLI_NOTAS n"_qs;
    notes->updateTable = u"CLI_NOTAS"_qs;
    notes->columns = {column(u"NOTA_ID"_qs, u"n.NOTA_ID"_qs, u"CLI_NOTAS"_qs, ftInteger),
                      column(u"CLI_ID"_qs, u"n.CLI_ID"_qs, u"CLI_NOTAS"_qs, ftInteger),
                      column(u"TEXTO"_qs, u"n.TEXTO"_qs, u"CLI_NOTAS"_qs, ftString, 100)};
    notes->columns[0].key = true;
    notes->columns[0].generated = true;
    notes->columns[2].required = true;
    notes->columns[2].displayLabel = u"Texto"_qs;
    notes->details = {{u"qrNotaAdj"_qs, attachments, {u"NOTA_ID"_qs}, {u"NOTA_ID"_qs}}};

    auto clients = std::make_shared<ProviderDecl>();
    clients->name = u"prClientes"_qs;
    clients->from = u"CLIENTES c LEFT JOIN PRUEBA_LOCALIDADES l ON l.LOC_ID = c.LOC_ID"_qs;
    clients->updateTable = u"CLIENTES"_qs;
    clients->columns = {column(u"CLI_ID"_qs, u"c.CLI_ID"_qs, u"CLIENTES"_qs, ftInteger),
                        column(u"NOMBRE"_qs, u"c.NOMBRE"_qs, u"CLIENTES"_qs, ftString, 60),
                        column(u"CATEGORIA"_qs, u"c.CATEGORIA"_qs, u"CLIENTES"_qs, ftInteger),
                        column(u"SALDO"_qs, u"c.SALDO"_qs, u"CLIENTES"_qs, ftBCD),
                        column(u"FEC_ALTA"_qs, u"c.FEC_ALTA"_qs, u"CLIENTES"_qs, ftDate),
                        column(u"ULT_MOV"_qs, u"c.ULT_MOV"_qs, u"CLIENTES"_qs, ftDateTime),
                        column(u"LOC_ID"_qs, u"c.LOC_ID"_qs, u"CLIENTES"_qs, ftInteger),
                        column(u"LOCALIDAD"_qs, u"l.LOCALIDAD"_qs, {}, ftString, 60),
                        column(u"CUIT"_qs, u"c.CUIT"_qs, u"CLIENTES"_qs, ftString, 11)};
    clients->columns[0].key = true;
    clients->columns[1].required = true;
    clients->columns[1].searchable = true;
    clients->columns[1].caption = u"Nombre"_qs;
    clients->columns[1].displayLabel = u"Nombre"_qs;
    clients->columns[3].precision = 18;
    clients->columns[3].scale = 4;
    clients->columns[3].displayFormat = u"$ #,##0.00;-$ #,##0.00"_qs;
    clients->columns[8].searchable = true;
    clients->columns[8].caption = u"C.U.I.T."_qs;
    clients->columns[8].editMask = u"99-99999999-9"_qs;
    clients->columns[8].orderable = false;
    clients->details = {{u"qrCliNotas"_qs, notes, {u"CLI_ID"_qs}, {u"CLI_ID"_qs}}};

    auto localities = std::make_shared<ProviderDecl>();
    localities->name = u"prLocalidades"_qs;
    localities->from = u"PRUEBA_LOCALIDADES"_qs;
    localities->updateTable = u"PRUEBA_LOCALIDADES"_qs;
    localities->columns = {column(u"LOC_ID"_qs, u"LOC_ID"_qs, u"PRUEBA_LOCALIDADES"_qs, ftInteger),
                           column(u"LOCALIDAD"_qs, u"LOCALIDAD"_qs, u"PRUEBA_LOCALIDADES"_qs, ftString, 60)};
    localities->columns[0].key = true;
    localities->columns[1].required = true;

    providers.attachments = attachments;
    providers.notes = notes;
    providers.clients = clients;
    providers.localities = localities;
    return providers;
}

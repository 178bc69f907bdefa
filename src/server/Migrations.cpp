#include "server/Migrations.h"

#include "server/Database.h"
#include "common/Exceptions.h"
#include "server/TableDecl.h"
#include "server/TextFold.h"

namespace MigrationsDetail {

// Any fixed number names the lock; servers of one database agree on it.
constexpr qint64 MigrationLockKey = 0x716e747273767201; // "qntrsvr" 1

// Several servers may start at once on one PostgreSQL database: the first
// to take this lock migrates, the others wait for it and then find
// everything in place. A transaction's lock goes with its commit or
// rollback. On SQLite the write lock orders them, waited for without limit.
void lockAgainstOtherServers(Database& database)
{
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT pg_advisory_xact_lock(?)"_qs, {MigrationLockKey});
}

// Replacing a function another server's queries are using makes them wait
// and can fail with "tuple concurrently updated": only a missing or
// different one is (re)created.
void ensureFoldFunction(Database& database)
{
    if (!database.dialect().isPostgres())
        return;
    const QVariant same = database.scalar(
        u"SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE p.proname = 'qfold' AND n.nspname = current_schema() AND p.prosrc = ? "
        "AND p.provolatile = 'i' AND p.proisstrict AND p.proparallel = 's' "
        "AND p.prorettype = 'text'::regtype AND pg_get_function_identity_arguments(p.oid) = 'value text'"_qs,
        {postgresFoldFunctionBody()});
    if (same.toInt() == 0)
        database.exec(postgresFoldFunctionSql());
}

void createVersionTable(Database& database)
{
    database.exec(u"CREATE TABLE IF NOT EXISTS schema_version (MODULE VARCHAR(40) PRIMARY KEY, VERSION INTEGER NOT NULL)"_qs);
}

// The table's CREATE statements without the columns later steps add, its own
// module's or any other module's (a module may add columns to a table that
// another creates).
QStringList createStatements(const TableDecl& table, const QList<Migrations::ModuleSteps>& modules,
                             const Migrations::ModuleSteps& owner, int version)
{
    QStringList later;
    for (const Migrations::ModuleSteps& module : modules)
        for (const MigrationStep& step : module.steps)
            if (&module != &owner || step.version > version)
                for (const MigrationStep::AddedColumn& added : step.addedColumns)
                    if (added.table == &table)
                        later.append(added.column.toUpper());
    if (later.isEmpty())
        return table.createStatements();
    QList<TableColumn> columns;
    for (const TableColumn& column : table.columns)
        if (!later.contains(column.name.toUpper()))
            columns.append(column);
    return TableDecl(table.name, columns, table.indexes).createStatements();
}

} // namespace MigrationsDetail

using namespace MigrationsDetail;

void Migrations::add(const QString& module, const QList<MigrationStep>& steps)
{
    for (const ModuleSteps& known : m_modules)
        if (known.module.compare(module, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(u"El esquema del módulo %1 ya fue registrado."_qs.arg(module));
    int previous = 0;
    for (const MigrationStep& step : steps) {
        if (step.version <= previous)
            throw EDatabaseError(u"Las versiones del esquema del módulo %1 deben crecer: %2 sigue a %3."_qs.arg(
                module, QString::number(step.version), QString::number(previous)));
        previous = step.version;
    }
    m_modules.append({module, steps});
}

int Migrations::currentVersion(Database& database, const QString& module)
{
    createVersionTable(database);
    return storedVersion(database, module);
}

int Migrations::storedVersion(Database& database, const QString& module)
{
    const QVariant version = database.scalar(u"SELECT VERSION FROM schema_version WHERE MODULE = ?"_qs, {module});
    return version.isValid() ? version.toInt() : 0;
}

void Migrations::run(Database& database) const
{
    database.writeTransaction([&] {
        lockAgainstOtherServers(database);
        ensureFoldFunction(database);
        createVersionTable(database);
        for (const ModuleSteps& module : m_modules) {
            const int current = storedVersion(database, module.module);
            const int latest = module.steps.isEmpty() ? 0 : module.steps.last().version;
            if (current > latest)
                throw EDatabaseError(
                    u"La base de datos tiene la versión %1 del módulo %2, más nueva que la %3 de este servidor."_qs.arg(
                        QString::number(current), module.module, QString::number(latest)));
            for (const MigrationStep& step : module.steps) {
                if (step.version <= current)
                    continue;
                for (const TableDecl* table : step.tables)
                    for (const QString& statement : createStatements(*table, m_modules, module, step.version))
                        database.exec(database.dialect().expandTypes(statement));
                for (const MigrationStep::AddedColumn& added : step.addedColumns)
                    database.exec(database.dialect().expandTypes(
                        u"ALTER TABLE %1 ADD COLUMN %2"_qs.arg(added.table->name,
                                                              TableDecl::columnDefinition(added.table->column(added.column)))));
                for (const QString& statement : step.statements)
                    database.exec(database.dialect().expandTypes(statement));
                if (step.code)
                    step.code(database);
            }
            if (latest > current) {
                if (current == 0)
                    database.exec(u"INSERT INTO schema_version (MODULE, VERSION) VALUES (?, ?)"_qs, {module.module, latest});
                else
                    database.exec(u"UPDATE schema_version SET VERSION = ? WHERE MODULE = ?"_qs, {latest, module.module});
            }
        }
    }, Database::WriteLockWait::UntilFree);
}

QList<const TableDecl*> Migrations::tables() const
{
    QList<const TableDecl*> tables;
    for (const ModuleSteps& module : m_modules)
        for (const MigrationStep& step : module.steps)
            tables.append(step.tables);
    return tables;
}

/*
 * Registers a migration step that compares the references in the table declarations with the
 * foreign keys PostgreSQL holds, and creates those that are absent. The table list is taken when
 * the step is registered, while the comparison is made when it runs.
 */
#include "server/core/DeclaredReferences.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"

namespace DeclaredReferencesDetail {

// Whether a foreign key on table.column is in place (PostgreSQL keeps
// unquoted names in lower case).
bool inPlace(Database& database, const QString& table, const QString& column)
{
    // A column that is one of several in a foreign key counts as in place too. The visibility test
    // ignores a table of the same name outside the search path.
    return database
               .scalar(u"SELECT COUNT(*) FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid "
                       "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = ANY (c.conkey) "
                       "WHERE c.contype = 'f' AND t.relname = ? AND a.attname = ? AND pg_table_is_visible(t.oid)"_qs,
                       {table.toLower(), column.toLower()})
               .toInt()
        > 0;
}

void addMissing(Database& database, const QList<const TableDecl*>& tables)
{
    if (!database.dialect().isPostgres())
        return;
    for (const TableDecl* table : tables)
        for (const TableColumn& column : table->columns) {
            // Skipping keys already in place avoids a second constraint on the column. The
            // constraint is named after both, so table A and column B_ID give FK_A_B_ID.
            if (column.references.isEmpty() || inPlace(database, table->name, column.name))
                continue;
            // NOT VALID: rows stored before stay; every change from now on is checked.
            database.exec(u"ALTER TABLE %1 ADD CONSTRAINT FK_%1_%2 FOREIGN KEY (%2) REFERENCES %3 NOT VALID"_qs.arg(
                table->name, column.name, column.references));
        }
}

} // namespace DeclaredReferencesDetail

void AddDeclaredReferencesMigrations(Migrations& migrations)
{
    // Tables of a module registered after this call would not be in the copy the step captures.
    const QList<const TableDecl*> tables = migrations.tables();
    MigrationStep catalogs;
    catalogs.version = 1;
    catalogs.code = [tables](Database& database) { DeclaredReferencesDetail::addMissing(database, tables); };
    migrations.add(u"declared_references"_qs, {catalogs});
}

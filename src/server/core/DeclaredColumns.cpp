/*
 * Looks up a column in the database's own catalog and adds it from its declaration when it is not
 * there.
 */
#include "server/core/DeclaredColumns.h"

#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"

bool HasColumn(Database& database, const QString& table, const QString& column)
{
    const bool postgres = database.dialect().isPostgres();
    // Both queries return a count, 0 for an unknown table as well. SQLite compares the name
    // exactly, so the declared letter case must match.
    const QString sql = postgres ? u"SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                   "current_schema() AND table_name = ? AND column_name = ?"_qs
                                 : u"SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"_qs;
    // PostgreSQL keeps unquoted names in lower case.
    return database.scalar(sql, {postgres ? table.toLower() : table, postgres ? column.toLower() : column}).toInt()
           > 0;
}

// The check first makes a repeated call harmless, as adding an existing column fails.
void AddDeclaredColumnIfAbsent(Database& database, const TableDecl& table, const QString& column)
{
    if (!HasColumn(database, table.name, column))
        database.exec(database.dialect().expandTypes(
            u"ALTER TABLE %1 ADD COLUMN %2"_qs.arg(table.name, TableDecl::columnDefinition(table.column(column)))));
}

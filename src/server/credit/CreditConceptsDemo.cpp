/*
 * Moves two demo articles to fixed ids and then adds a third one copied from the first. For each
 * move it looks the article up by code, reads the database's own catalogue to find the columns
 * that may hold an article id, and rewrites them around a copy of the row. The third article takes
 * its group, family, currency and the like from the capital article, so the moves must come first.
 * Each part checks whether its target id is taken, which makes a second run leave the data alone.
 */
#include "server/credit/CreditConceptsDemo.h"

#include "server/Database.h"
#include "server/SqlDialect.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace CreditConceptsDemoDetail {

// The value of BZO_ID that marks a row's ID column as an article id.
constexpr int ArticlesBusinessObject = 3;
// The LIST_KIND of PRC_CONFIG_IDS whose ITEM_ID holds articles.
constexpr int ArticlesConfigList = 2;
constexpr int StimulusClass = 8;

// Names are kept in upper case, so they can be compared with plain literals on either database.
// The key flag is set for a column that is part of its table's primary key.
struct CatalogColumn
{
    QString table, column;
    bool key = false;
};

// Every column of the database's own tables (views left out).
QList<CatalogColumn> catalogColumns(Database& database)
{
    QList<CatalogColumn> columns;
    // PostgreSQL folds unquoted names to lower case, hence the UPPER calls. SQLite's pk is 0
    // outside the key and otherwise the column's position in it, so a second key column gives 2
    // and the test has to be above 0, not equal to 1.
    const QString sql =
        database.dialect().isPostgres()
            ? u"SELECT UPPER(c.table_name), UPPER(c.column_name), CASE WHEN EXISTS (SELECT 1 FROM "
              "information_schema.table_constraints k JOIN information_schema.key_column_usage u ON "
              "u.constraint_name = k.constraint_name AND u.table_schema = k.table_schema AND u.table_name = k.table_name "
              "WHERE k.constraint_type = 'PRIMARY KEY' AND k.table_schema = c.table_schema AND k.table_name = c.table_name "
              "AND u.column_name = c.column_name) THEN 1 ELSE 0 END FROM information_schema.columns c JOIN "
              "information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
              "WHERE t.table_type = 'BASE TABLE' AND c.table_schema = current_schema()"_qs
            : u"SELECT UPPER(m.name), UPPER(p.name), p.pk FROM sqlite_master m JOIN pragma_table_info(m.name) p "
              "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%'"_qs;
    database.select(sql, {}, [&](const QSqlQuery& row) {
        columns.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toInt() > 0});
    });
    return columns;
}

// Gives an article a free id: a copy under the new id takes every reference
// (article columns, business-object rows, process lists of articles), then
// the old row goes. References are never left pointing at nothing.
void moveArticle(Database& database, const QList<CatalogColumn>& catalog, int from, int to)
{
    // The catalogue is sorted into the article's own columns to copy, the columns that refer to an
    // article by name, and the tables where ID means an article only for some rows. Key columns
    // are not collected for rewriting.
    QStringList copied;
    QStringList referencing;
    QStringList businessObjectTables;
    QStringList withBusinessObject;
    for (const CatalogColumn& c : catalog) {
        if (c.table == u"ARTICULOS") {
            if (c.column != u"ART_ID" && c.column != u"COD_ART")
                copied.append(c.column);
        } else if (!c.key && (c.column == u"ART_ID" || c.column.endsWith(u"_ART_ID"))) {
            referencing.append(c.table + u'.' + c.column);
        } else if (c.column == u"BZO_ID") {
            withBusinessObject.append(c.table);
        }
    }
    // This needs a second pass: a table's ID column may be listed before its BZO_ID, when the
    // first pass does not yet know that the table has one.
    for (const CatalogColumn& c : catalog)
        if (c.column == u"ID" && !c.key && withBusinessObject.contains(c.table))
            businessObjectTables.append(c.table);

    const QString code = database.scalar(u"SELECT COD_ART FROM ARTICULOS WHERE ART_ID = ?"_qs, {from}).toString();
    // Both rows exist for a while and the old one still holds the real code, so the copy gets a
    // temporary one, such as #5 for id 5. The copy must exist before any reference is turned to
    // it.
    database.exec(u"INSERT INTO ARTICULOS (ART_ID, COD_ART, %1) SELECT ?, ?, %1 FROM ARTICULOS WHERE ART_ID = ?"_qs.arg(
                      copied.join(u", ")),
                  {to, u"#"_qs + QString::number(to), from});
    for (const QString& reference : referencing) {
        const QString table = reference.section(u'.', 0, 0);
        const QString column = reference.section(u'.', 1);
        database.exec(u"UPDATE %1 SET %2 = ? WHERE %2 = ?"_qs.arg(table, column), {to, from});
    }
    // The same number can be the id of another kind of object, so only rows marked as articles are
    // changed.
    for (const QString& table : businessObjectTables)
        database.exec(u"UPDATE %1 SET ID = ? WHERE BZO_ID = ? AND ID = ?"_qs.arg(table),
                      {to, ArticlesBusinessObject, from});
    database.exec(u"UPDATE PRC_CONFIG_IDS SET ITEM_ID = ? WHERE LIST_KIND = ? AND ITEM_ID = ?"_qs,
                  {to, ArticlesConfigList, from});
    // The old row goes only after the references have moved, and the real code is given to the
    // copy only once the old row no longer holds it.
    database.exec(u"DELETE FROM ARTICULOS WHERE ART_ID = ?"_qs, {from});
    database.exec(u"UPDATE ARTICULOS SET COD_ART = ? WHERE ART_ID = ?"_qs, {code, to});
}

bool exists(Database& database, int article)
{
    return database.scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_ID = ?"_qs, {article}).toInt() > 0;
}

void place(Database& database, const QString& code, int id, const QString& description)
{
    // An id already in use is left alone, whichever article has it.
    if (exists(database, id))
        return;
    const QVariant current = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code});
    // A database without this code has nothing to move, and the id stays free.
    if (current.isNull())
        return;
    moveArticle(database, catalogColumns(database), current.toInt(), id);
    database.exec(u"UPDATE ARTICULOS SET DESCRIPCION = ? WHERE ART_ID = ?"_qs, {description, id});
}

} // namespace CreditConceptsDemoDetail

void PlaceDemoCreditConcepts(Database& database)
{
    using namespace CreditConceptsDemoDetail;
    using namespace DemoCreditConcepts;
    place(database, u"CAPPERS"_qs, Capital, u"Importe de capital"_qs);
    place(database, u"TASASERV"_qs, ServiceRate, u"Tasa de servicio"_qs);
    // Without the capital article there is no row to copy the stimulus from.
    if (exists(database, FixedTermStimulus) || !exists(database, Capital))
        return;
    // The class goes in before the article that refers to it.
    if (database.scalar(u"SELECT COUNT(*) FROM ART_CLASIF WHERE ART_CLASIF_ID = ?"_qs, {StimulusClass}).toInt() == 0)
        database.exec(u"INSERT INTO ART_CLASIF (ART_CLASIF_ID, ART_CLASIF) VALUES (?, 'Estímulo de plazo fijo')"_qs,
                      {StimulusClass});
    // The first two values fill the new id and class in the select list, and the last picks the
    // source row: 11, 8 and 5. Both prices start at 0 instead of being copied.
    database.exec(u"INSERT INTO ARTICULOS (ART_ID, COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, "
                  "ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
                  "SELECT ?, 'ESTPF', 'Estímulo plazo fijo', ART_GRP_ID, ?, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, "
                  "PERFIL_ID, MDA_CTO_ID, 0, 0, AFIP_ART_TIPO_ID, FEC_ALTA FROM ARTICULOS WHERE ART_ID = ?"_qs,
                  {FixedTermStimulus, StimulusClass, Capital});
}

#include "server/TableDecl.h"

#include "AppServerTestSupport.h"
#include "server/Migrations.h"
#include "server/ServerMigrations.h"
#include "ServerTestDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace TableDeclTests {

using namespace AppServerTestSupport;

// What a database says of its columns, and what a declaration says the
// database should say, in one line per column: name, type, NOT NULL,
// default, key.
class TableDeclTest : public StorageTest
{
protected:
    // The types the storage rules give each field type, as each database
    // reports them.
    QString expectedType(const TableColumn& column) const
    {
        const bool pg = isPostgres();
        // Answered before the switch, so the field type of a generated column is not consulted.
        // SQLite numbers rows through AUTOINCREMENT only on a column typed exactly INTEGER.
        if (column.generated)
            return pg ? u"integer"_qs : u"INTEGER"_qs;
        switch (column.type) {
        case ftString:
            return pg ? u"character varying(%1)"_qs.arg(column.size) : u"VARCHAR(%1)"_qs.arg(column.size);
        case ftMemo:
            return pg ? u"text"_qs : u"TEXT"_qs;
        case ftSmallint:
            return pg ? u"smallint"_qs : u"SMALLINT"_qs;
        case ftInteger:
            return pg ? u"integer"_qs : u"INTEGER"_qs;
        case ftLargeint:
            return pg ? u"bigint"_qs : u"INTEGER"_qs;
        case ftFloat:
            return pg ? u"double precision"_qs : u"REAL"_qs;
        case ftCurrency:
        case ftBCD:
            return pg ? u"numeric(19,4)"_qs : u"REAL"_qs;
        // SQLite has no date or time types, so all three kinds are expected as TEXT there.
        case ftDate:
            return pg ? u"date"_qs : u"TEXT"_qs;
        case ftDateTime:
            return pg ? u"timestamp(3) without time zone"_qs : u"TEXT"_qs;
        case ftTime:
            return pg ? u"time(3) without time zone"_qs : u"TEXT"_qs;
        case ftBlob:
            return pg ? u"bytea"_qs : u"BLOB"_qs;
        default:
            // No database reports this text, so a field type missing from the switch makes the
            // comparison fail instead of passing unnoticed.
            return u"(sin tipo)"_qs;
        }
    }

    static QString line(const QString& name, const QString& type, bool notNull, const QString& byDefault, bool key)
    {
        // Gives for example "GRANDE bigint NOT NULL DEFAULT 0". Names are put in upper case
        // because PostgreSQL folds unquoted names to lower case. The single arg call fills all
        // places in one pass, so a percent sign in a default is not taken for a placeholder.
        return u"%1 %2%3%4%5"_qs.arg(name.toUpper(), type, notNull ? u" NOT NULL"_qs : QString(),
                                     byDefault.isEmpty() ? QString() : u" DEFAULT "_qs + byDefault,
                                     key ? u" KEY"_qs : QString());
    }

    // A default as written, without the casts and quotes databases add.
    static QString plainDefault(QString text)
    {
        // Anchored at the end, so the loop peels stacked casts from the outside in.
        // 'l''Hôtel'::character varying first loses its cast, then its outer quotes, and the
        // doubled quote becomes one: l'Hôtel.
        static const QRegularExpression cast(u"::[a-z ]+(\\([0-9, ]+\\))?$"_qs);
        text = text.trimmed();
        while (text.contains(cast))
            text.remove(cast);
        if (text.startsWith(u'(') && text.endsWith(u')'))
            text = text.mid(1, text.size() - 2);
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
            text = text.mid(1, text.size() - 2).replace(u"''"_qs, u"'"_qs);
        return text;
    }

    QStringList declaredLines(const TableDecl& table) const
    {
        QStringList lines;
        // NOT NULL is left out for key columns here and in reportedLines: PostgreSQL marks every
        // primary key column NOT NULL by itself, while SQLite reports only what the table
        // definition says.
        for (const TableColumn& column : table.columns)
            lines << line(column.name, expectedType(column), column.notNull && !column.key,
                          plainDefault(column.defaultSql), column.key);
        return lines;
    }

    QStringList reportedLines(const TableDecl& table)
    {
        QStringList lines;
        if (isPostgres()) {
            // The key columns are collected first because the second query's rows are checked
            // against them. to_regclass gives null for an unknown table, so a missing table yields
            // no lines and fails the comparison.
            QStringList keys;
            db().select(u"SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                        "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(lower(?)) AND i.indisprimary"_qs,
                        {table.name}, [&](const QSqlQuery& row) { keys << row.value(0).toString(); });
            // Positive attnum values leave out system columns, and attisdropped leaves out columns
            // that were removed but keep their catalog row. format_type with the type modifier
            // adds the size, as in character varying(40).
            db().select(u"SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                        "COALESCE(pg_get_expr(d.adbin, d.adrelid), '') FROM pg_attribute a "
                        "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                        "WHERE a.attrelid = to_regclass(lower(?)) AND a.attnum > 0 AND NOT a.attisdropped "
                        "ORDER BY a.attnum"_qs,
                        {table.name}, [&](const QSqlQuery& row) {
                            const QString name = row.value(0).toString();
                            const bool key = keys.contains(name);
                            lines << line(name, row.value(1).toString(), row.value(2).toBool() && !key,
                                          plainDefault(row.value(3).toString()), key);
                        });
        } else {
            db().select(u"SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"_qs,
                        {table.name}, [&](const QSqlQuery& row) {
                            // pk is the column's place in the key, counted from 1, and 0 outside
                            // it, so a second key column reports 2.
                            const bool key = row.value(4).toInt() > 0;
                            lines << line(row.value(0).toString(), row.value(1).toString(),
                                          row.value(2).toInt() != 0 && !key,
                                          plainDefault(row.value(3).toString()), key);
                        });
        }
        return lines;
    }

    // Whether the database numbers new rows of the table.
    bool numbersItsRows(const TableDecl& table)
    {
        // attidentity is an empty text for ordinary columns, so the count is that of identity
        // columns, and exactly one is expected.
        if (isPostgres())
            return db()
                       .scalar(u"SELECT COUNT(*) FROM pg_attribute WHERE attrelid = to_regclass(lower(?)) "
                               "AND attidentity <> ''"_qs,
                               {table.name})
                       .toInt()
                   == 1;
        return db()
            .scalar(u"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"_qs, {table.name})
            .toString()
            .contains(u" INTEGER PRIMARY KEY AUTOINCREMENT"_qs);
    }

    void expectAsDeclared(const TableDecl& table)
    {
        // Columns that modules add later land in the order the modules migrate,
        // on a new database as on an upgraded one: only the set is declared.
        QStringList reported = reportedLines(table);
        QStringList declared = declaredLines(table);
        reported.sort();
        declared.sort();
        EXPECT_EQ(reported, declared) << table.name.toStdString();
        bool generated = false;
        for (const TableColumn& column : table.columns)
            generated = generated || column.generated;
        EXPECT_EQ(numbersItsRows(table), generated) << table.name.toStdString();
    }
};

TEST_P(TableDeclTest, EveryMigratedTableHasTheColumnsItsDeclarationGives)
{
    MigrateCore(db());
    // Used only for its list of declarations; nothing is run from this object.
    const Migrations migrations = ServerMigrations([](const QString&) { return QString(); });
    for (const TableDecl* table : migrations.tables())
        expectAsDeclared(*table);
}

// The types and keys the server's own tables do not use yet.
TEST_P(TableDeclTest, EveryTypeAndAKeyOfSeveralColumnsMigrateAsDeclared)
{
    using namespace TableColumns;
    // A table of its own so that PADRE_ID below has something to reference; its generated key also
    // covers the numbered case.
    const TableDecl parent{u"PRUEBA_PADRE", {Key(u"PADRE_ID"), Text(u"NOMBRE", 40).required()}};
    const TableDecl table{u"PRUEBA_TIPOS", {
        GivenKey(u"PADRE_ID").references(parent),
        GivenKey(u"RENGLON", ftSmallint),
        Largeint(u"GRANDE").notNull().byDefault(0),
        Float(u"TASA"),
        Bcd(u"SALDO"),
        Amount(u"IMPORTE").required(),
        Date(u"FECHA"),
        DateTime(u"ALTA"),
        Time(u"HORA"),
        Memo(u"NOTA"),
        Blob(u"FOTO"),
        Text(u"CITA", 20).byDefault(u"l'Hôtel"),
        Flag(u"ACTIVO", u'S'),
    }, {UniqueIndex(u"PRUEBA_TIPOS_CITA", u"CITA")}};
    Migrations migrations;
    MigrationStep step;
    step.version = 1;
    // The step keeps pointers, so both declarations must live until run has finished. The parent
    // comes first, as the other table refers to it.
    step.tables = {&parent, &table};
    migrations.add(u"prueba"_qs, {step});
    migrations.run(db());

    expectAsDeclared(parent);
    expectAsDeclared(table);
    // The key of two columns refuses a repeated pair only.
    db().exec(u"INSERT INTO PRUEBA_PADRE (NOMBRE) VALUES ('uno')"_qs);
    // PADRE_ID 1 is the number the database gave the row above. CITA is left out here to get its
    // default, which is read back at the end.
    db().exec(u"INSERT INTO PRUEBA_TIPOS (PADRE_ID, RENGLON, IMPORTE) VALUES (1, 1, 5)"_qs);
    // CITA needs a value of its own, since a second default would break the unique index. The next
    // insert also brings a new CITA, so only the repeated pair (1, 2) can be what refuses it.
    db().exec(u"INSERT INTO PRUEBA_TIPOS (PADRE_ID, RENGLON, IMPORTE, CITA) VALUES (1, 2, 5, 'otra')"_qs);
    EXPECT_THROW(db().exec(u"INSERT INTO PRUEBA_TIPOS (PADRE_ID, RENGLON, IMPORTE, CITA) VALUES (1, 2, 5, 'x')"_qs),
                 EDatabaseError);
    EXPECT_EQ(db().scalar(u"SELECT CITA FROM PRUEBA_TIPOS WHERE RENGLON = 1"_qs).toString(), u"l'Hôtel"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, TableDeclTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace TableDeclTests

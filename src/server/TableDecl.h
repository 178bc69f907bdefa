#pragma once

#include "common/FieldTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

struct TableDecl;

// A table is declared once, and both its schema (for SQLite and PostgreSQL)
// and its providers' columns (ProviderBuilder) come from that declaration.
// A subsystem declares its tables in namespace Tables next to its
// migrations (src/server/<subsystem>/), a function each:
//
//     const TableDecl& Tables::ParamDet()
//     {
//         using namespace TableColumns;
//         static const TableDecl table{u"PARAM_DET", {
//             Key(u"PARAM_DET_ID"),
//             Integer(u"PARAM_ID").required().references(Param()),
//             Date(u"FEC_INI").required(),
//             Text(u"VALOR", 255).required(),
//             Flag(u"ENABLED", u'S'),
//         }, {
//             Index(u"PARAM_DET_PARAM", u"PARAM_ID, FEC_INI"),
//         }};
//         return table;
//     }
//
// and a migration step creates it (MigrationStep::tables). Types are the
// ones the providers send (a text's size, Smallint or Integer, Date or
// DateTime); the database type follows from them. A column is nullable
// unless required() (the client must fill it) or notNull() (a default or
// the server fills it).
struct TableColumn
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;      // texts: their length
    int precision = 0; // amounts sent as ftBCD: their digits and decimals
    int scale = 0;
    bool key = false;       // part of the primary key
    bool generated = false; // the database numbers new rows
    bool notNull = false;
    bool required = false;  // the client must fill it (providers say so); also NOT NULL
    QString defaultSql;     // a literal ("'N'", "0"), empty for none
    QString references;     // "TABLE (COLUMN)", empty for none
    // The referenced table comes with a later module: CREATE TABLE leaves
    // the reference out, and a step after every module adds it.
    bool referenceAddedLater = false;
    bool unique = false;
    QString check; // a condition on the column, empty for none
};

// The modifiers of a column, each returning the changed column.
class ColumnBuilder
{
public:
    explicit ColumnBuilder(TableColumn column) : m_column(std::move(column)) {}
    operator TableColumn() const { return m_column; }

    // The client must fill it; stored NOT NULL.
    ColumnBuilder required() const;
    // Stored NOT NULL, but the client may leave it empty (a default or the
    // server fills it).
    ColumnBuilder notNull() const;
    ColumnBuilder byDefault(QStringView text) const; // a text default, quoted
    ColumnBuilder byDefault(int number) const;
    ColumnBuilder unique() const;
    ColumnBuilder check(QStringView condition) const;
    // A foreign key to the table's single key column.
    ColumnBuilder references(const TableDecl& table) const;
    // The table does not exist yet or is the column's own: named in full.
    ColumnBuilder references(QStringView table, QStringView column) const;
    // A foreign key to a table that a later module creates.
    ColumnBuilder referencesLater(const TableDecl& table) const;

private:
    template <typename Change>
    ColumnBuilder changed(Change change) const
    {
        ColumnBuilder result = *this;
        change(result.m_column);
        return result;
    }

    TableColumn m_column;
};

namespace TableColumns {

// A key the database numbers: the packets carry it as type.
ColumnBuilder Key(QStringView name, TFieldType type = ftInteger);
// A key the rows come with (given by the system or numbered by the client).
ColumnBuilder GivenKey(QStringView name, TFieldType type = ftInteger);
ColumnBuilder Text(QStringView name, int size);
ColumnBuilder Memo(QStringView name);
ColumnBuilder Smallint(QStringView name);
ColumnBuilder Integer(QStringView name);
ColumnBuilder Largeint(QStringView name);
ColumnBuilder Float(QStringView name);
// An amount sent as ftCurrency.
ColumnBuilder Amount(QStringView name);
// An amount sent as ftBCD with its digits and decimals.
ColumnBuilder Bcd(QStringView name, int precision = 18, int scale = 4);
ColumnBuilder Date(QStringView name);
ColumnBuilder DateTime(QStringView name);
ColumnBuilder Time(QStringView name);
ColumnBuilder Blob(QStringView name);
// A one-letter "S"/"N" flag, NOT NULL with its default.
ColumnBuilder Flag(QStringView name, QChar byDefault);

} // namespace TableColumns

struct TableIndex
{
    QString name;
    QString columns; // the indexed columns or expressions, as SQL
    bool unique = false;
};

namespace TableColumns {
TableIndex Index(QStringView name, QStringView columns);
TableIndex UniqueIndex(QStringView name, QStringView columns);
} // namespace TableColumns

struct TableDecl
{
    // Checks the declaration (QNTR_ASSERT): a broken one stops the server at start.
    TableDecl(QStringView name, QList<TableColumn> columns, QList<TableIndex> indexes = {});

    QString name;
    QList<TableColumn> columns;
    QList<TableIndex> indexes;

    // Null when the table has no such column (ignoring case).
    const TableColumn* find(QStringView column) const;
    // QNTR_ASSERTs the column exists.
    const TableColumn& column(QStringView column) const;
    // The single key column; QNTR_ASSERTs there is exactly one.
    const TableColumn& keyColumn() const;

    // CREATE TABLE and its CREATE INDEX statements, with the dialect's type
    // placeholders ({KEY}, {AMOUNT}...) that migrations expand.
    QStringList createStatements() const;
    // The column's type and constraints as CREATE TABLE writes them.
    static QString columnDefinition(const TableColumn& column);
    // The database type of a column (with placeholders) apart from its constraints.
    static QString storageType(const TableColumn& column);
};

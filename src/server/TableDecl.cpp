/*
 * Turns column and index declarations into CREATE TABLE and CREATE INDEX text. The functions in
 * TableColumns start a column, the builder's modifiers refine it, the TableDecl constructor checks
 * the finished set, and createStatements renders it. A modifier changes a copy and returns it, so
 * calls chain and a builder kept aside stays as it was. The types come out partly as placeholders
 * in braces, so the text has to be expanded for a dialect before a database can run it.
 */
#include "server/TableDecl.h"

#include "common/QntrAssert.h"

#include <QSet>

namespace TableDeclDetail {

// Fields not set here keep their defaults, so a column starts nullable, outside the key and
// without constraints.
TableColumn typed(QStringView name, TFieldType type, int size = 0)
{
    TableColumn column;
    column.name = name.toString();
    column.type = type;
    column.size = size;
    return column;
}

// Doubles each apostrophe, so D'Or becomes 'D''Or'. An empty text gives two apostrophes, not an
// empty string, so columnDefinition still writes a DEFAULT for it.
QString quoted(QStringView text)
{
    return u'\'' + text.toString().replace(u"'"_qs, u"''"_qs) + u'\'';
}

} // namespace TableDeclDetail

// Both flags are needed: columnDefinition looks at notNull alone, so required by itself would not
// reach the schema.
ColumnBuilder ColumnBuilder::required() const
{
    return changed([](TableColumn& column) {
        column.required = true;
        column.notNull = true;
    });
}

ColumnBuilder ColumnBuilder::notNull() const
{
    return changed([](TableColumn& column) { column.notNull = true; });
}

ColumnBuilder ColumnBuilder::byDefault(QStringView text) const
{
    return changed([&](TableColumn& column) { column.defaultSql = TableDeclDetail::quoted(text); });
}

ColumnBuilder ColumnBuilder::byDefault(int number) const
{
    return changed([&](TableColumn& column) { column.defaultSql = QString::number(number); });
}

ColumnBuilder ColumnBuilder::unique() const
{
    return changed([](TableColumn& column) { column.unique = true; });
}

// The condition goes into the SQL unquoted, and a second call replaces the first instead of adding
// to it.
ColumnBuilder ColumnBuilder::check(QStringView condition) const
{
    return changed([&](TableColumn& column) { column.check = condition.toString(); });
}

// Needs the other declaration complete, since it reads its key column. A table that called its own
// function here would re-enter the static it is still initializing, so a self-reference uses the
// overload with names.
ColumnBuilder ColumnBuilder::references(const TableDecl& table) const
{
    return references(table.name, table.keyColumn().name);
}

ColumnBuilder ColumnBuilder::references(QStringView table, QStringView column) const
{
    return changed([&](TableColumn& declared) { declared.references = u"%1 (%2)"_qs.arg(table, column); });
}

// The reference text is stored as usual; the flag only makes columnDefinition leave it out.
ColumnBuilder ColumnBuilder::referencesLater(const TableDecl& table) const
{
    ColumnBuilder result = references(table);
    result.m_column.referenceAddedLater = true;
    return result;
}

namespace TableColumns {

using TableDeclDetail::typed;

// notNull stays false because a generated column gets its whole definition from {KEY}. It must
// also be the only key column, which the TableDecl constructor asserts.
ColumnBuilder Key(QStringView name, TFieldType type)
{
    TableColumn column = typed(name, type);
    column.key = true;
    column.generated = true;
    return ColumnBuilder(column);
}

// Several of these may form one key: createStatements gathers their names into a single PRIMARY
// KEY clause.
ColumnBuilder GivenKey(QStringView name, TFieldType type)
{
    TableColumn column = typed(name, type);
    column.key = true;
    column.notNull = true;
    return ColumnBuilder(column);
}

ColumnBuilder Text(QStringView name, int size) { return ColumnBuilder(typed(name, ftString, size)); }
ColumnBuilder Memo(QStringView name) { return ColumnBuilder(typed(name, ftMemo)); }
ColumnBuilder Smallint(QStringView name) { return ColumnBuilder(typed(name, ftSmallint)); }
ColumnBuilder Integer(QStringView name) { return ColumnBuilder(typed(name, ftInteger)); }
ColumnBuilder Largeint(QStringView name) { return ColumnBuilder(typed(name, ftLargeint)); }
ColumnBuilder Float(QStringView name) { return ColumnBuilder(typed(name, ftFloat)); }
ColumnBuilder Amount(QStringView name) { return ColumnBuilder(typed(name, ftCurrency)); }

// Precision and scale stay in the declaration only; storageType gives {AMOUNT} whatever their
// values.
ColumnBuilder Bcd(QStringView name, int precision, int scale)
{
    TableColumn column = typed(name, ftBCD);
    column.precision = precision;
    column.scale = scale;
    return ColumnBuilder(column);
}

ColumnBuilder Date(QStringView name) { return ColumnBuilder(typed(name, ftDate)); }
ColumnBuilder DateTime(QStringView name) { return ColumnBuilder(typed(name, ftDateTime)); }
ColumnBuilder Time(QStringView name) { return ColumnBuilder(typed(name, ftTime)); }
ColumnBuilder Blob(QStringView name) { return ColumnBuilder(typed(name, ftBlob)); }

// The QString conversion selects the text overload, so u'S' ends up as DEFAULT 'S'. The column is
// not required: the client may leave it out unless the declaration adds required().
ColumnBuilder Flag(QStringView name, QChar byDefault)
{
    return Text(name, 1).notNull().byDefault(QString(byDefault));
}

TableIndex Index(QStringView name, QStringView columns) { return {name.toString(), columns.toString(), false}; }
TableIndex UniqueIndex(QStringView name, QStringView columns) { return {name.toString(), columns.toString(), true}; }

} // namespace TableColumns

TableDecl::TableDecl(QStringView name_, QList<TableColumn> columns_, QList<TableIndex> indexes_)
    : name(name_.toString()), columns(std::move(columns_)), indexes(std::move(indexes_))
{
    // The checks read the members, because the parameters have already been moved from.
    QNTR_ASSERT(!name.isEmpty() && !columns.isEmpty(), "a table without name or columns");
    QSet<QString> names;
    int keys = 0;
    bool generated = false;
    for (const TableColumn& column : columns) {
        QNTR_ASSERT(!column.name.isEmpty() && column.type != ftUnknown, "a column without name or type");
        // Compared in upper case because find ignores case: "Id" and "ID" would be one column to
        // it.
        QNTR_ASSERT(!names.contains(column.name.toUpper()), "a column declared twice");
        QNTR_ASSERT(column.type != ftString || column.size > 0, "a text column without its size");
        names.insert(column.name.toUpper());
        keys += column.key ? 1 : 0;
        generated = generated || column.generated;
    }
    QNTR_ASSERT(keys > 0, "a table without a key");
    // Two GivenKey columns pass with keys at 2 and generated false; a Key next to a GivenKey also
    // counts 2 but fails, as {KEY} already makes its column the primary key.
    QNTR_ASSERT(!generated || keys == 1, "a numbered key that is not the table's only key column");
}

// The pointer leads into the columns list, so it holds only while the declaration lives and that
// list is unchanged.
const TableColumn* TableDecl::find(QStringView column) const
{
    for (const TableColumn& candidate : columns)
        if (candidate.name.compare(column, Qt::CaseInsensitive) == 0)
            return &candidate;
    return nullptr;
}

const TableColumn& TableDecl::column(QStringView column) const
{
    const TableColumn* found = find(column);
    QNTR_ASSERT(found, "a column the table does not declare");
    return *found;
}

// Goes through the whole list instead of stopping at the first key, so that a second one trips the
// assertion. The constructor has made sure there is at least one.
const TableColumn& TableDecl::keyColumn() const
{
    const TableColumn* key = nullptr;
    for (const TableColumn& column : columns) {
        if (column.key) {
            QNTR_ASSERT(!key, "a reference to a table with a key of several columns");
            key = &column;
        }
    }
    return *key;
}

QString TableDecl::storageType(const TableColumn& column)
{
    // Tested before the type, so a key declared as ftSmallint becomes {KEY} and not SMALLINT; its
    // type matters only to the packets.
    if (column.generated)
        return u"{KEY}"_qs;
    if (IsBinaryFieldType(column.type))
        return u"{BLOB}"_qs;
    switch (column.type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
        return u"VARCHAR(%1)"_qs.arg(column.size);
    case ftMemo:
    case ftFmtMemo:
        return u"{TEXT}"_qs;
    case ftSmallint:
    case ftWord:
    case ftBoolean:
        return u"SMALLINT"_qs;
    case ftInteger:
    case ftAutoInc:
        return u"INTEGER"_qs;
    case ftLargeint:
        return u"{BIGINT}"_qs;
    case ftFloat:
        return u"{FLOAT}"_qs;
    case ftCurrency:
    case ftBCD:
        return u"{AMOUNT}"_qs;
    case ftDate:
        return u"{DATE}"_qs;
    case ftTime:
        return u"{TIME}"_qs;
    case ftDateTime:
        return u"{DATETIME}"_qs;
    default:
        QNTR_ASSERT(false, "a column type without a storage type");
        return {};
    }
}

// The clauses follow a fixed order whatever the order of the modifiers. A Smallint IMG_IDX with
// notNull and default -1 gives "IMG_IDX SMALLINT DEFAULT -1 NOT NULL".
QString TableDecl::columnDefinition(const TableColumn& column)
{
    QString definition = column.name + u' ' + storageType(column);
    if (!column.defaultSql.isEmpty())
        definition += u" DEFAULT "_qs + column.defaultSql;
    if (column.notNull && !column.generated)
        definition += u" NOT NULL"_qs;
    if (column.unique)
        definition += u" UNIQUE"_qs;
    if (!column.check.isEmpty())
        definition += u" CHECK (%1)"_qs.arg(column.check);
    if (!column.references.isEmpty() && !column.referenceAddedLater)
        definition += u" REFERENCES "_qs + column.references;
    return definition;
}

QStringList TableDecl::createStatements() const
{
    QStringList definitions;
    QStringList keys;
    for (const TableColumn& column : columns) {
        definitions.append(columnDefinition(column));
        if (column.key && !column.generated)
            keys.append(column.name);
    }
    // {KEY} holds its own PRIMARY KEY.
    if (!keys.isEmpty())
        definitions.append(u"PRIMARY KEY (%1)"_qs.arg(keys.join(u", "_qs)));
    // Both texts go in through one arg call, so a percent sign inside a default or a check is not
    // taken for a placeholder. The table comes first in the list because the index statements need
    // it to exist.
    QStringList statements{u"CREATE TABLE %1 (%2)"_qs.arg(name, definitions.join(u", "_qs))};
    for (const TableIndex& index : indexes)
        statements.append(u"CREATE %1INDEX %2 ON %3 (%4)"_qs.arg(index.unique ? u"UNIQUE "_qs : QString(), index.name,
                                                                 name, index.columns));
    return statements;
}

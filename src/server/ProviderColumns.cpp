/*
 * Builds provider declarations from table declarations through chained calls. The constructor sets
 * the source and update table, take(), show(), computed() and similar calls append columns, and
 * later calls adjust those columns by name through column(). A column must therefore be added
 * before a call refers to it. build() hands out a copy of the result; its consistency is checked
 * when it is added to a ProviderCatalog.
 */
#include "server/ProviderColumns.h"

#include "common/QntrAssert.h"
#include "server/RecordsRequest.h"
#include "server/TableDecl.h"

namespace ProviderColumns {

ProviderColumn column(const QString& name, const QString& expression, const QString& table, TFieldType type, int size)
{
    ProviderColumn result;
    result.name = name;
    result.expression = expression;
    result.table = table;
    result.type = type;
    result.size = size;
    return result;
}

// Marks the key as generated too; a key that is not generated has to be built another way, for
// example with tableColumn().
ProviderColumn keyColumn(const QString& name, const QString& expression, const QString& table, TFieldType type)
{
    ProviderColumn result = column(name, expression, table, type);
    result.key = true;
    result.generated = true;
    return result;
}

ProviderColumn requiredColumn(ProviderColumn result)
{
    result.required = true;
    return result;
}

ProviderColumn unwrittenColumn(ProviderColumn result)
{
    result.inUpdate = false;
    return result;
}

} // namespace ProviderColumns

namespace ProviderColumns {

// Takes the name in the table's own spelling, whatever the caller wrote, and copies type, size,
// digits and key flags from there. Only the expression comes from the caller.
ProviderColumn tableColumn(const TableDecl& table, QStringView name, const QString& expression)
{
    const TableColumn& declared = table.column(name);
    ProviderColumn result = column(declared.name, expression, table.name, declared.type, declared.size);
    result.precision = declared.precision;
    result.scale = declared.scale;
    result.key = declared.key;
    result.generated = declared.generated;
    result.required = declared.required;
    return result;
}

} // namespace ProviderColumns

namespace ProviderColumnsDetail {

QString qualified(const QString& alias, QStringView name)
{
    return alias.isEmpty() ? name.toString() : alias + u'.' + name.toString();
}

QStringList names(ProviderBuilder::Names names)
{
    QStringList list;
    for (const QStringView name : names)
        list.append(name.toString());
    return list;
}

} // namespace ProviderColumnsDetail

using namespace ProviderColumnsDetail;

ProviderBuilder::ProviderBuilder(QStringView name, const TableDecl& table, QStringView alias)
    : m_table(table), m_alias(alias.toString()), m_provider(std::make_shared<ProviderDecl>())
{
    m_provider->name = name.toString();
    // Table CLIENTS with alias c gives "CLIENTS c"; without an alias the bare name is used, and
    // qualified() then leaves the columns unprefixed as well.
    m_provider->from = alias.isEmpty() ? table.name : table.name + u' ' + alias.toString();
    m_provider->updateTable = table.name;
}

ProviderBuilder& ProviderBuilder::take(Names names)
{
    for (const QStringView name : names)
        m_provider->columns.append(ProviderColumns::tableColumn(m_table, name, qualified(m_alias, name)));
    return *this;
}

// For columns of joined tables. It does not add the join itself: the alias has to appear in a
// join() call.
ProviderBuilder& ProviderBuilder::show(const TableDecl& table, QStringView alias, Names names)
{
    for (const QStringView name : names) {
        ProviderColumn shown = ProviderColumns::tableColumn(table, name, qualified(alias.toString(), name));
        // Without a table the column cannot match the update table, so it is not treated as
        // written. Clearing the flags keeps the other table's key from becoming part of this
        // provider's key.
        shown.table.clear();
        shown.key = shown.generated = shown.required = false;
        m_provider->columns.append(shown);
    }
    return *this;
}

ProviderBuilder& ProviderBuilder::takeAll()
{
    for (const TableColumn& column : m_table.columns)
        take({QStringView(column.name)});
    return *this;
}

ProviderBuilder& ProviderBuilder::computed(QStringView name, QStringView expression, TFieldType type, int size)
{
    // The empty table name lets the expression be any SQL: the catalogue demands a plain column
    // only for written columns and keys.
    m_provider->columns.append(
        ProviderColumns::column(name.toString(), expression.toString(), QString(), type, size));
    return *this;
}

// Unlike computed(), the column carries the main table's name, but inUpdate is false, so it does
// not count as written.
ProviderBuilder& ProviderBuilder::clientOnly(QStringView name, QStringView expression, TFieldType type, int size)
{
    m_provider->columns.append(ProviderColumns::unwrittenColumn(
        ProviderColumns::column(name.toString(), expression.toString(), m_table.name, type, size)));
    return *this;
}

ProviderBuilder& ProviderBuilder::join(QStringView sql)
{
    // Appends to the source, so joins appear in the order of the calls.
    m_provider->from += u' ' + sql.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::where(QStringView condition)
{
    // Replaces an earlier condition instead of adding to it, so a provider's whole condition goes
    // in one call.
    m_provider->where = condition.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::groupBy(QStringView columns)
{
    m_provider->groupBy = columns.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::filterOn(QStringView name, QStringView expression)
{
    column(name).filterExpression = expression.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::aggregate(QStringView name, QStringView expression, TFieldType type, int size)
{
    // The column has to exist before column(name) can find it and set the flag.
    computed(name, expression, type, size);
    column(name).aggregate = true;
    return *this;
}

ProviderBuilder& ProviderBuilder::param(QStringView name, TFieldType type)
{
    m_provider->params.append({name.toString(), type});
    return *this;
}

// Adds two things under different names: a column whose expression is the change of each row, and
// a ftBCD parameter named by opening, which runningFrom refers to.
ProviderBuilder& ProviderBuilder::running(QStringView name, QStringView change, QStringView opening)
{
    computed(name, change, ftBCD);
    m_provider->columns.last().runningFrom = opening.toString();
    // The total exists only in the rows sent: no condition nor order reaches it.
    m_provider->columns.last().filterable = false;
    m_provider->columns.last().orderable = false;
    return param(opening, ftBCD);
}

// Replaces the key taken from the table instead of extending it. The order of the names sets the
// rank: keys({B, A}) gives B rank 0 and A rank 1.
ProviderBuilder& ProviderBuilder::keys(Names names)
{
    for (ProviderColumn& each : m_provider->columns)
        each.key = false;
    int rank = 0;
    for (const QStringView name : names) {
        ProviderColumn& keyed = column(name);
        keyed.key = true;
        keyed.keyRank = rank++;
    }
    return *this;
}

ProviderBuilder& ProviderBuilder::required(Names names)
{
    for (const QStringView name : names)
        column(name).required = true;
    return *this;
}

ProviderBuilder& ProviderBuilder::unwritten(Names names)
{
    for (const QStringView name : names)
        column(name).inUpdate = false;
    return *this;
}

ProviderBuilder& ProviderBuilder::searchable(QStringView name, QStringView caption, QStringView editMask)
{
    ProviderColumn& found = column(name);
    found.searchable = true;
    found.caption = caption.toString();
    found.editMask = editMask.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::unfilterable(Names names)
{
    for (const QStringView name : names)
        column(name).filterable = false;
    return *this;
}

ProviderBuilder& ProviderBuilder::unorderable(Names names)
{
    for (const QStringView name : names)
        column(name).orderable = false;
    return *this;
}

ProviderBuilder& ProviderBuilder::label(QStringView name, QStringView displayLabel)
{
    column(name).displayLabel = displayLabel.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::describedBy(QStringView name)
{
    // Stores the column's own spelling of the name, and going through column() asserts that it
    // exists.
    m_provider->descriptionField = column(name).name;
    return *this;
}

ProviderBuilder& ProviderBuilder::format(QStringView name, QStringView displayFormat)
{
    column(name).displayFormat = displayFormat.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::digits(QStringView name, int precision, int scale)
{
    ProviderColumn& target = column(name);
    target.precision = precision;
    target.scale = scale;
    return *this;
}

// With no update table, no column counts as written in the catalogue's check, though key columns
// must still be plain column names.
ProviderBuilder& ProviderBuilder::readOnly()
{
    m_provider->updateTable.clear();
    return *this;
}

// Keys pair up by position: master {ID} with detail {CLIENT_ID} links those two columns. Missing
// columns or unequal lists are found only when the provider is added to a catalogue.
ProviderBuilder& ProviderBuilder::detail(QStringView fieldName, std::shared_ptr<const ProviderDecl> provider,
                                         Names masterKeys, Names detailKeys)
{
    m_provider->details.append(
        {fieldName.toString(), std::move(provider), ProviderColumnsDetail::names(masterKeys), ProviderColumnsDetail::names(detailKeys)});
    return *this;
}

ProviderBuilder& ProviderBuilder::rulesReadWrittenOnly()
{
    m_provider->rulesReadWrittenOnly = true;
    return *this;
}

// There is room for one hook of each kind, so a second call replaces the first.
ProviderBuilder& ProviderBuilder::afterApply(std::function<void(ApplyCompanions&)> hook)
{
    m_provider->afterApply = std::move(hook);
    return *this;
}

ProviderBuilder& ProviderBuilder::beforeApply(std::function<void(ApplyCompanions&)> hook)
{
    m_provider->beforeApply = std::move(hook);
    return *this;
}

ProviderBuilder& ProviderBuilder::conditionsInCallerData()
{
    m_provider->conditionsInCallerData = true;
    return *this;
}

// Declares the parameter and also records its name as the one tied to the session's user. A second
// call replaces the recorded name, while the first parameter stays declared.
ProviderBuilder& ProviderBuilder::sessionUserParam(QStringView name, TFieldType type)
{
    param(name, type);
    m_provider->sessionUserParam = name.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::sessionComputerParam(QStringView name)
{
    param(name, ftString);
    m_provider->sessionComputerParam = name.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::sessionGroupParam(QStringView name, int group)
{
    param(name, ftInteger);
    m_provider->sessionGroupParam = name.toString();
    m_provider->sessionGroup = group;
    return *this;
}

ProviderBuilder& ProviderBuilder::callerDataParam(QStringView name, TFieldType type)
{
    param(name, type);
    m_provider->callerDataParam = name.toString();
    return *this;
}

ProviderBuilder& ProviderBuilder::beforeUpdateRecord(std::function<void(ApplyRow&)> hook)
{
    m_provider->beforeUpdateRecord = std::move(hook);
    return *this;
}

// Copies the declaration, so further calls on the builder do not change one already built. Detail
// providers are shared pointers and are shared between the copies.
std::shared_ptr<ProviderDecl> ProviderBuilder::build() const
{
    return std::make_shared<ProviderDecl>(*m_provider);
}

// The reference is good only until the next column is appended, which may move the list's storage.
ProviderColumn& ProviderBuilder::column(QStringView name)
{
    const int index = FindProviderColumn(*m_provider, name.toString());
    QNTR_ASSERT(index >= 0, "a provider column the provider does not take");
    return m_provider->columns[index];
}

// Adds the named columns as clientOnly() ones, with type and size from the given table. The alias
// is put before each name as it is, so it must not be empty and must be the one used in the join.
// Names are compared exactly, case included, and one the table does not declare adds no column.
ProviderBuilder& DescribeWith(ProviderBuilder& provider, const TableDecl& table, QStringView alias,
                              std::initializer_list<QStringView> names)
{
    for (const QStringView name : names)
        for (const TableColumn& column : table.columns)
            if (column.name == name)
                provider.clientOnly(name, u"%1.%2"_qs.arg(alias, name), column.type, column.size);
    return provider;
}

#pragma once

#include "server/ProviderDecl.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

#include <memory>

struct TableDecl;

// Builders for the columns of provider declarations, shared by the modules.
namespace ProviderColumns {

// A column read as expression and written back to table.
ProviderColumn column(const QString& name, const QString& expression, const QString& table, TFieldType type,
                      int size = 0);
// The key the database assigns.
ProviderColumn keyColumn(const QString& name, const QString& expression, const QString& table,
                         TFieldType type = ftInteger);
ProviderColumn requiredColumn(ProviderColumn result);
// A column the client may edit in its own rows but the server never writes.
ProviderColumn unwrittenColumn(ProviderColumn result);

// A column of a declared table read as expression: its type, size, key
// and required flags are the table's.
ProviderColumn tableColumn(const TableDecl& table, QStringView name, const QString& expression);

} // namespace ProviderColumns

// A provider over the table it writes. Its columns come from the tables'
// declarations; the provider names the ones it takes, in packet order, with
// its joins and its display columns:
//
//     ProviderBuilder(u"prLineaArt", Tables::LineaArt(), u"l")
//         .take({u"LN_ART_ID", u"LN_CRED_ID", u"ART_ID"})
//         .join(u"LEFT JOIN EXT_FUNCTIONS f ON f.EXT_FUNC_ID = l.EXT_FUNC_ID")
//         .show(Tables::ExtFunctions(), u"f", {u"FUNCION"})
//         .take({u"ENABLED"})
//         .where(u"l.ART_ID = :ART_ID").param(u"ART_ID")
//         .build();
class ProviderBuilder
{
public:
    using Names = std::initializer_list<QStringView>;

    // alias: how FROM names the table (columns are read as alias.NAME); empty
    // to name them bare.
    ProviderBuilder(QStringView name, const TableDecl& table, QStringView alias = {});

    // Columns of the provider's table, written back by apply.
    ProviderBuilder& take(Names names);
    // Every column of the provider's table, in its declared order.
    ProviderBuilder& takeAll();
    // Read-only columns of a table the joins bring in under alias.
    ProviderBuilder& show(const TableDecl& table, QStringView alias, Names names);
    // A read-only column the provider computes.
    ProviderBuilder& computed(QStringView name, QStringView expression, TFieldType type, int size = 0);
    // A column the client edits in its own rows; the server reads expression
    // and never writes it.
    ProviderBuilder& clientOnly(QStringView name, QStringView expression, TFieldType type, int size = 0);
    // Appended to FROM: "JOIN ... ON ...".
    ProviderBuilder& join(QStringView sql);
    // A fixed condition, which may name parameters as ":NAME".
    ProviderBuilder& where(QStringView condition);
    ProviderBuilder& param(QStringView name, TFieldType type = ftInteger);
    // An amount column whose expression is each row's change of a total run
    // from the amount parameter opening (see ProviderColumn::runningFrom).
    ProviderBuilder& running(QStringView name, QStringView change, QStringView opening);
    // Rows merged by these columns; a column whose select expression is an
    // aggregate is filtered on the merged rows' own column (filterOn).
    ProviderBuilder& groupBy(QStringView columns);
    ProviderBuilder& filterOn(QStringView name, QStringView expression);
    // A computed column whose expression aggregates the merged rows:
    // conditions on it compare the merged rows; filterOn names it for them.
    ProviderBuilder& aggregate(QStringView name, QStringView expression, TFieldType type, int size = 0);

    // The provider's key columns instead of the table's (its rows come in
    // the order of its keys).
    ProviderBuilder& keys(Names names);
    // Columns the client must fill here though the table does not ask it.
    ProviderBuilder& required(Names names);
    // Columns the provider reads but never writes.
    ProviderBuilder& unwritten(Names names);
    // Offered in the clerk's search under caption.
    ProviderBuilder& searchable(QStringView name, QStringView caption, QStringView editMask = {});
    // Columns requests may not filter or order by.
    ProviderBuilder& unfilterable(Names names);
    ProviderBuilder& unorderable(Names names);
    // The label and format the packet gives the client's field.
    ProviderBuilder& label(QStringView name, QStringView displayLabel);
    ProviderBuilder& format(QStringView name, QStringView displayFormat);
    // The digits and decimals the packet gives a computed decimal column.
    ProviderBuilder& digits(QStringView name, int precision, int scale);
    // The column whose value names a record in a refusal.
    ProviderBuilder& describedBy(QStringView name);
    // The rows are only read: apply writes nothing through this provider.
    ProviderBuilder& readOnly();
    ProviderBuilder& detail(QStringView fieldName, std::shared_ptr<const ProviderDecl> provider, Names masterKeys,
                            Names detailKeys);
    ProviderBuilder& beforeUpdateRecord(std::function<void(ApplyRow&)> hook);
    ProviderBuilder& afterApply(std::function<void(ApplyCompanions&)> hook);
    ProviderBuilder& beforeApply(std::function<void(ApplyCompanions&)> hook);
    // Its hooks read only the columns it writes and its keys: a delta comes
    // back without the others, which the clerk only reads.
    ProviderBuilder& rulesReadWrittenOnly();
    ProviderBuilder& conditionsInCallerData();
    // Declares name and binds it to the session's user, never the client's value.
    ProviderBuilder& sessionUserParam(QStringView name, TFieldType type = ftInteger);
    // Declares name and binds it to the session's computer, never the client's value.
    ProviderBuilder& sessionComputerParam(QStringView name);
    // Declares name and binds it to 1 when the session's user is in group,
    // else 0, whatever the request sent.
    ProviderBuilder& sessionGroupParam(QStringView name, int group);
    // Declares name and binds it to the request's caller data (Null when the
    // request carries none or a list).
    ProviderBuilder& callerDataParam(QStringView name, TFieldType type = ftInteger);

    std::shared_ptr<ProviderDecl> build() const;

private:
    ProviderColumn& column(QStringView name);

    const TableDecl& m_table;
    QString m_alias;
    std::shared_ptr<ProviderDecl> m_provider;
};

// Columns of a joined table that name a row's entry: the client fills them
// in its own rows when it picks the entry, and the server never writes them.
ProviderBuilder& DescribeWith(ProviderBuilder& provider, const TableDecl& table, QStringView alias,
                              std::initializer_list<QStringView> names);

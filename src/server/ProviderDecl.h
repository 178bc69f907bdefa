#pragma once

#include "common/FieldTypes.h"
#include "common/Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "server/ProviderReadCache.h"

#include <any>
#include <functional>
#include <memory>

class Database;
class RecordStore;
struct ApplyResult;
struct SessionUser;
struct DataPacket;
struct ProviderDecl;

// The keys the database gave rows sent with temporary negative ones, by key
// field name and temporary value: another dataset of the same apply that
// refers to "PER_ID -1" means the person created under -1.
using TemporaryKeys = QHash<QString, QHash<qint64, Variant>>;

// One column of a provider: the field the packets carry and where it comes from.
struct ProviderColumn
{
    QString name;       // field name in packets (upper case)
    QString expression; // the SQL expression in the select list ("c.CLI_ID", "p.RZ_SOC")
    QString table;      // table written back; empty for joined display columns (read-only, never written)
    TFieldType type = ftUnknown;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool key = false;
    // Where keys() named it: the rows sort by key columns in this rank, then
    // in the order they stand in (all 0 for a table's own key).
    int keyRank = 0;
    bool generated = false; // a {KEY} column the database assigns on insert, whatever the client sent
    bool inUpdate = true;
    bool required = false;
    bool searchable = false;
    bool filterable = true;
    bool orderable = true;
    // What conditions compare instead of expression: the column of the rows
    // a grouped provider merges, where the select list shows their aggregate.
    QString filterExpression;
    // The select expression is an aggregate of the merged rows: conditions
    // on it compare the merged rows (HAVING), after the others chose the rows.
    bool aggregate = false;
    QString caption, editMask;           // searchable: what the fetch-params reply lists
    QString displayLabel, displayFormat; // travel in the packet metadata
    // What the client is sent for a stored value that is not Null, when the
    // table keeps it in another form (a sealed password, opened).
    std::function<Variant(Database&, const Variant&)> reveal;
    // Named, the select expression gives each row's change of a running total
    // (Null: the row shows 0 and changes nothing), and a read from the first
    // row sends this parameter's amount plus the changes up to each row, in
    // the rows' order. Without the parameter, or further on, the rows show 0.
    QString runningFrom;
};

struct ProviderParamDecl
{
    QString name; // bound into the provider's where as ":NAME"
    TFieldType type = ftInteger;
};

// A nested dataset: the detail's rows whose detailKeys equal the master
// row's masterKeys travel in the master's field fieldName.
struct ProviderDetail
{
    QString fieldName;
    std::shared_ptr<const ProviderDecl> provider;
    QStringList masterKeys;
    QStringList detailKeys;
};

enum class ApplyKind { Insert, Modify, Delete };

// Who applies, and what the request carried besides its deltas. The user is
// always the session's: a user id a client puts in a row is never trusted.
struct ApplyRequest
{
    int userId = 0;                   // the session's user
    Variant callerData;               // the caller element of the request envelope (Empty when none)
    QString computerName = QString(); // the computer the session logged in from, which books and accounts follow
    QString sessionId = QString();    // the session that applies, for what it may undo later
};

// A delta row as a provider's hook sees it before it is written. values are
// the row's values by field name (for a modification, all of its current
// values); a hook may change them or fill server-side values, or raise an
// Exception whose message rejects the row.
struct ApplyRow
{
    ApplyKind kind;
    const ProviderDecl& provider;
    Database& database;
    QHash<QString, Variant> values;
    QHash<QString, Variant> oldValues;
    const ApplyRequest& request;
    // Columns of the update table the provider does not carry, which the
    // server fills (a voucher's numbering period): written with the row on
    // insert and modify.
    QHash<QString, QVariant> serverColumns; // SQL values, bound as they are

    // The key the database gave a row of this same apply sent with the
    // temporary key value under keyField; Unassigned when none did. A hook
    // resolves through it links that name their target indirectly (an
    // image's ID, whose kind BZO_ID says).
    std::function<Variant(const QString& keyField, const Variant& temporaryKey)> resolveKey;
    // What the provider's hooks keep across the rows of one apply of its
    // delta (what its beforeApply read once for every row); null outside an
    // apply.
    std::any* applyState = nullptr;

    int userId() const { return request.userId; }
    // The value the row will have: the one sent, or the stored one a
    // modification leaves unchanged.
    Variant current(const QString& field) const
    {
        const auto found = values.constFind(field);
        if (found != values.constEnd() && !found->isUnassigned())
            return *found;
        return oldValues.value(field);
    }
};

// Writes the session's user into a row's user column on insert and modify,
// whatever the client sent there.
inline void WriteSessionUser(ApplyRow& row, const QString& field = QStringLiteral("USR_ID"))
{
    if (row.kind != ApplyKind::Delete)
        row.values.insert(field, row.userId());
}

// What an apply carries beside a provider's delta, handed to the provider
// once its delta was written without a refused row.
struct ApplyCompanions
{
    Database& database;
    const ApplyRequest& request;
    const DataPacket& delta;
    ApplyResult& outcome; // the delta's, with the keys the database gave
    TemporaryKeys& temporaryKeys;
    // Set by a beforeApply hook that answered the delta itself (filling
    // outcome): none of its rows is written.
    bool answered = false;
    // The rows' applyState, for a hook to fill.
    std::any* applyState = nullptr;
};

// What a module declares about one of its providers.
struct ProviderDecl
{
    QString name;        // "prUsuarios"
    QString from;        // FROM ... joins ...
    QString where;       // a fixed condition, may name the parameters as ":NAME"
    // GROUP BY of a provider whose rows each merge several (after the where
    // and the request's conditions); its keys are group columns or aggregates.
    QString groupBy;
    QString updateTable; // the table apply writes
    QList<ProviderColumn> columns;
    QList<ProviderParamDecl> params;
    QList<ProviderDetail> details;
    // The column that names a record to the clerk in a refusal ("RZ_SOC");
    // empty when the provider's rows have none.
    QString descriptionField;
    std::function<void(ApplyRow&)> beforeUpdateRecord;
    // Stores what the request carries beside the delta, in the apply's
    // transaction; an Exception it raises refuses the delta's first row and
    // rolls the whole apply back.
    std::function<void(ApplyCompanions&)> afterApply;
    // Looks at the whole delta before any of its rows is written (figures
    // that must agree across levels, rows to lock in a fixed order); an
    // Exception refuses the delta's first row and rolls the apply back.
    std::function<void(ApplyCompanions&)> beforeApply;
    // Its hooks read only the columns it writes, its keys, its links and
    // its description: the packet marks the rest ffNotReturned, and a delta
    // leaves them out.
    bool rulesReadWrittenOnly = false;
    // The caller's data of a records request carries a further condition
    // list (a search window's filter), read under the same rules.
    bool conditionsInCallerData = false;
    // A parameter the server binds to the session's user, whatever the
    // request sent under that name (0 when no session reads).
    QString sessionUserParam;
    // A parameter the server binds to the computer the session logged in
    // from (empty when no session reads).
    QString sessionComputerParam;
    // A parameter the server binds to 1 when the session's user is in
    // sessionGroup, else 0 (rows only some groups may read).
    QString sessionGroupParam;
    int sessionGroup = 0;
    // A parameter bound to the request's caller data when that is a single
    // value (a flag the window sends beside its conditions).
    QString callerDataParam;
    // Empties, in a row about to be sent, what reader may not see (a
    // parameter that holds a password); reader is null when no session reads.
    std::function<void(RecordStore& store, quint32 row, const SessionUser* reader)> withhold;
    ProviderReadCache readCache;
    // Rows the server computes instead of selecting them (a simulation that
    // writes nothing): one value per declared column, in their order, for the
    // request's parameters and the session that reads (null: none). Such a
    // provider has no FROM, takes no conditions or orders and no changes.
    std::function<QList<VariantArray>(Database&, const Variant& params, const SessionUser* reader)> computedRows;
};

/*
 * Writes a client's packet of changes to the database and gathers the refused rows and the values
 * the client has to learn. apply prepares the levels, lets the provider's beforeApply run, applies
 * the top rows and, if nothing was refused, runs afterApply. applyRows hands each row to
 * deleteRow, insertRow or modifyRow, which return to it through applyChildren, so the recursion
 * follows the nesting of the data. The levels share the outcome and the temporary keys. No
 * transaction is begun or ended here, and the row locks count on one held by the caller.
 */
#include "server/ApplyEngine.h"

#include "server/ApplyReads.h"
#include "server/Database.h"
#include "packet/PacketCodec.h"
#include "server/ProviderError.h"
#include "server/RecordsRequest.h"
#include "server/StorageError.h"
#include "common/QntrAssert.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>

namespace ApplyEngineDetail {

const QString RowChangedMessage =
    u"El registro fue modificado por otro usuario después de leerlo. Vuelva a leerlo e intente de nuevo."_qs;
const QString NamedRowChangedMessage =
    u"El registro \"%1\" fue modificado por otro usuario después de leerlo. Vuelva a leerlo e intente de nuevo."_qs;
const QString RowGoneMessage = u"El registro fue eliminado por otro usuario después de leerlo."_qs;
const QString NamedRowGoneMessage = u"El registro \"%1\" fue eliminado por otro usuario después de leerlo."_qs;

// One switch for the whole process, set by SetStoredRowChecks. It is atomic because engines can
// run on several threads, and relaxed reads are enough since no other data depends on its order.
std::atomic<bool> storedRowChecks{true};

// Takes away the flag that says nested rows changed, which can come on top of a row's own state,
// so that the rest can be compared with a single state.
quint8 baseState(quint8 state) { return quint8(state & ~rsDetailUpdates); }

bool isWritten(const ProviderDecl& provider, const ProviderColumn& column)
{
    // A joined column belongs to another table, so it is read but not written, even when it is
    // marked inUpdate. The table names are compared without regard to case.
    return column.inUpdate && !column.table.isEmpty()
        && column.table.compare(provider.updateTable, Qt::CaseInsensitive) == 0;
}

// A name SQL takes as it stands: letters, digits and "_", not first a digit.
// Asked for every row a rule fills, so without a pattern.
bool isPlainIdentifier(QStringView name)
{
    // The empty test comes first because front needs at least one character.
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        // The ranges are ASCII on purpose: QChar's own letter test would also accept accented
        // letters.
        const char16_t unit = c.unicode();
        if (!((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')
              || unit == u'_'))
            return false;
    }
    return true;
}

// The column a select expression names: "c.CLI_ID" writes CLI_ID.
QString physicalColumn(const ProviderDecl& provider, const ProviderColumn& column)
{
    // Without a dot lastIndexOf gives -1, so mid starts at 0 and keeps the whole expression.
    // UPPER(NOMBRE) therefore stays whole and is refused for its parentheses, while c.NOMBRE is
    // cut down to NOMBRE.
    const QString name = column.expression.mid(column.expression.lastIndexOf(u'.') + 1).trimmed();
    if (!isPlainIdentifier(name))
        throw EProviderError(u"La columna \"%1\" de %2 no se puede guardar."_qs.arg(column.name, provider.name));
    return name;
}

// What an apply derives from a provider's declaration alone, per declared
// column: the table column it writes (empty: none), those read back from the
// stored row, the pieces of an update's WHERE for the unkeyed ones, and the
// column a rule's field name finds (as FindProviderColumn, first match).
struct ApplyColumns
{
    // There are two pieces because SQL finds a null with IS NULL; a comparison = ? bound to NULL
    // matches no row.
    struct Compared
    {
        int column = -1;
        QString equal, isNull;
    };
    std::vector<QString> tableColumn;
    std::vector<int> storedColumns;
    std::vector<Compared> compared;
    QHash<QString, int> columnByFoldedName;
    // A rule's row names the declared columns with their own name's text:
    // found by where that text lies, without hashing it for every row. The
    // text is shared by the name's copies and unchanged while the declaration
    // holds it, so while this is kept: its length, and the column it finds.
    std::unordered_map<const QChar*, std::pair<qsizetype, int>> columnByNameText;

    // Used on the name being looked for: quotes and outer spaces go and the case is folded, so
    // "Cli_Id" in quotes and CLI_ID ask for the same entry.
    static QString folded(const QString& name) { return QString(name).remove(u'"').trimmed().toCaseFolded(); }

    explicit ApplyColumns(const ProviderDecl& provider)
    {
        for (int c = 0; c < provider.columns.size(); ++c) {
            const ProviderColumn& column = provider.columns[c];
            // A key needs its table column even when it is not written, because each WHERE is
            // built on the keys. For these columns an expression that is no plain name raises
            // here, before any row is touched.
            tableColumn.push_back(isWritten(provider, column) || column.key ? physicalColumn(provider, column)
                                                                            : QString());
            const QString& name = tableColumn.back();
            if (!name.isEmpty()) {
                storedColumns.push_back(c);
                // The keys are part of the WHERE already, so only the other columns need a
                // comparison.
                if (!column.key)
                    compared.push_back({c, u" AND "_qs + name + u" = ?"_qs, u" AND "_qs + name + u" IS NULL"_qs});
            }
        }
        // From the last column, so that the first one of a name keeps it.
        for (int c = int(provider.columns.size()) - 1; c >= 0; --c) {
            const ProviderColumn& column = provider.columns[c];
            // insert replaces an entry that is there. If columns 2 and 5 share a name, 5 goes in
            // first and 2 then takes its place. The three texts let a rule name a column by its
            // filter expression, its expression or its own name.
            for (const QString* alias : {&column.filterExpression, &column.expression, &column.name})
                if (!alias->isEmpty())
                    columnByFoldedName.insert(alias->toCaseFolded(), c);
        }
        for (const ProviderColumn& column : provider.columns)
            columnByNameText.emplace(column.name.constData(),
                                     std::pair(column.name.size(), columnByFoldedName.value(folded(column.name), -1)));
    }

    static std::shared_ptr<const ApplyColumns> of(const ProviderDecl& provider)
    {
        // Goes through the cache of the declaration, so that applies on the same provider can
        // share one result. The shared_ptr keeps it alive for as long as a level uses it.
        return provider.readCache.get<ApplyColumns>(provider, ProviderReadCache::ApplyColumns,
                                                    [&] { return ApplyColumns(provider); });
    }
};

QString fieldLabel(const ProviderColumn& column)
{
    return column.displayLabel.isEmpty() ? column.name : column.displayLabel;
}

// The client numbers its new rows below zero, or leaves the key empty, until the database has
// given the real one: -1 is temporary, 15 is not.
bool isTemporaryKey(const Variant& value)
{
    return value.isEmptyOrNull() || (value.isNumeric() && value.toInt64() < 0);
}

// The column a constraint message of either database names, if any.
QString constraintColumn(const QString& databaseText)
{
    // The first pattern reads SQLite's text, as in "UNIQUE constraint failed: CLIENTES.CODIGO",
    // and the other two PostgreSQL's. For a SQLite constraint over several columns the first one
    // named is taken; a PostgreSQL key of several columns, as (a, b), does not fit the second
    // pattern. The patterns are static, so they are compiled once.
    static const QRegularExpression patterns[] = {
        QRegularExpression(u"constraint failed: [^.\\s]+\\.(\\w+)"_qs),
        QRegularExpression(u"Key \\((\\w+)\\)"_qs),
        QRegularExpression(u"column \"(\\w+)\""_qs),
    };
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(databaseText);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

enum class Constraint { None, Unique, Reference, NotNull, Check };

Constraint constraintKind(const EStorageError& error)
{
    // PostgreSQL is known by its SQLSTATE code and SQLite by the text of its message; either one
    // is enough. Any other storage error comes out as None and gets the general message in
    // rejectStorage.
    const QString& code = error.nativeCode();
    const QString& text = error.databaseText();
    if (code == u"23505" || text.contains(u"UNIQUE constraint failed"))
        return Constraint::Unique;
    if (code == u"23503" || text.contains(u"FOREIGN KEY constraint failed"))
        return Constraint::Reference;
    if (code == u"23502" || text.contains(u"NOT NULL constraint failed"))
        return Constraint::NotNull;
    if (code == u"23514" || text.contains(u"CHECK constraint failed"))
        return Constraint::Check;
    return Constraint::None;
}

} // namespace ApplyEngineDetail

using namespace ApplyEngineDetail;

ApplyEngine::ApplyEngine(Database& database, const ProviderDecl& provider, const DataPacket& delta, int maxErrors,
                         TemporaryKeys& temporaryKeys, const ApplyRequest& request, bool decoded)
    : m_database(database), m_provider(provider), m_delta(delta), m_maxErrors(maxErrors),
      m_temporaryKeys(temporaryKeys), m_request(request), m_decoded(decoded)
{
}

ApplyResult ApplyEngine::apply()
{
    // These checks raise instead of adding to the errors: the request as a whole cannot be
    // applied, so there is no row to blame.
    if (m_provider.updateTable.isEmpty())
        throw EProviderError(u"Estos datos son sólo de consulta: no admiten cambios."_qs);
    if (!m_delta.isDelta || m_delta.levels.isEmpty())
        throw EProviderError(u"Los cambios enviados no son un paquete de cambios."_qs);
    // What follows uses the packet's own numbers for parents, fields and rows as indexes, so the
    // packet is checked first unless the caller passed decoded as true.
    if (!m_decoded)
        checkPacket(m_delta);
    // Has to come before the callbacks, because they receive a pointer into m_levels[0].
    prepareLevels();
    if (m_provider.beforeApply && !runBeforeApply())
        return m_outcome;
    std::vector<quint32> rows(size_t(m_delta.levels[0].store.rowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = quint32(i);
    applyRows(0, rows, nullptr);
    // A single refused row keeps afterApply from running, even when maxErrors would tolerate it.
    if (m_outcome.errors.isEmpty() && m_provider.afterApply)
        runCompanions();
    return m_outcome;
}

void ApplyEngine::runCompanions()
{
    // The state passed here is the one beforeApply got, and the one the rules of the top level's
    // rows see as applyState, so the three can pass data along through it.
    ApplyCompanions companions{m_database, m_request, m_delta, m_outcome, m_temporaryKeys, false, &m_levels[0].state};
    const int firstRow = 0;
    // A failure can end in three ways: a storage error is translated by rejectStorage, a provider
    // error leaves the apply altogether, and any other exception becomes a refusal with its own
    // message. The callback judges the apply as a whole, so the refusal is put on the first row.
    try {
        m_provider.afterApply(companions);
    } catch (const EStorageError& error) {
        rejectStorage(0, firstRow, error);
    } catch (const EProviderError&) {
        throw;
    } catch (const Exception& error) {
        reject(0, firstRow, error.message(), aecRule);
    }
}

// True means that the rows are still to be applied. False means either that the callback failed,
// with the error already in m_outcome, or that it set answered, and then m_outcome goes back as it
// stands.
bool ApplyEngine::runBeforeApply()
{
    ApplyCompanions companions{m_database, m_request, m_delta, m_outcome, m_temporaryKeys, false, &m_levels[0].state};
    try {
        m_provider.beforeApply(companions);
    } catch (const EStorageError& error) {
        rejectStorage(0, 0, error);
        return false;
    } catch (const EProviderError&) {
        throw;
    } catch (const Exception& error) {
        reject(0, 0, error.message(), aecRule);
        return false;
    }
    return !companions.answered;
}

void ApplyEngine::prepareLevels()
{
    // The columns keep the order of the names, so that entry k of the master's list pairs with
    // entry k of the detail's. insertRow copies the link values by that pairing.
    const auto columnsNamed = [](const ProviderDecl& provider, const QStringList& names) {
        std::vector<int> columns;
        for (const QString& name : names) {
            const int column = FindProviderColumn(provider, name);
            if (column < 0)
                throw EProviderError(u"El campo de enlace \"%1\" no existe en %2."_qs.arg(name, provider.name));
            columns.push_back(column);
        }
        return columns;
    };
    // A nested level reads its parent from m_levels, so the parent has to come earlier in the
    // packet.
    for (int i = 0; i < m_delta.levels.size(); ++i) {
        const PacketLevel& packetLevel = m_delta.levels[i];
        Level level;
        if (i == 0) {
            level.provider = &m_provider;
        } else {
            // A reference into m_levels, good for this round only: the append at its end can move
            // the elements.
            const Level& parent = m_levels[packetLevel.parentLevel];
            const QString fieldName = m_delta.levels[packetLevel.parentLevel].store.field(packetLevel.parentField).name;
            for (const ProviderDetail& detail : parent.provider->details)
                if (detail.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                    level.link = &detail;
            if (!level.link)
                throw EProviderError(
                    u"El conjunto anidado \"%1\" no existe en %2."_qs.arg(fieldName, parent.provider->name));
            level.provider = level.link->provider.get();
            level.masterColumns = columnsNamed(*parent.provider, level.link->masterKeys);
            level.detailColumns = columnsNamed(*level.provider, level.link->detailKeys);
            // The pairs are read by a shared index, so lists of different length would leave a
            // link column without its partner.
            if (level.masterColumns.size() != level.detailColumns.size())
                throw EProviderError(u"El enlace de %1 con %2 no es válido."_qs.arg(level.provider->name, parent.provider->name));
            m_levels[packetLevel.parentLevel].childLevels.append(i);
            // Groups the rows under their parent row once, in packet order, so that applyChildren
            // finds them by lookup and need not go through the whole level for each master.
            for (int r = 0; r < packetLevel.store.rowCount(); ++r)
                level.rowsByParent[packetLevel.store.parent(RecordStore::RowId(r))].push_back(quint32(r));
        }
        const ProviderDecl& provider = *level.provider;
        if (provider.updateTable.isEmpty())
            throw EProviderError(u"Estos datos son sólo de consulta: no admiten cambios."_qs);
        for (const ProviderColumn& column : provider.columns) {
            const int field = packetLevel.store.indexOf(column.name);
            // -1 stands for a column the delta does not carry or whose field is a nested dataset.
            // rowValues leaves such a column unassigned, which from there on means "not sent" and
            // is something else than null.
            level.deltaField.push_back(field >= 0 && packetLevel.store.field(field).type != ftDataSet ? field : -1);
            // Without its key a row could not be found again by the WHERE, so the whole request is
            // refused.
            if (column.key && field < 0)
                throw EProviderError(u"Los cambios de %1 no traen la clave \"%2\"."_qs.arg(provider.name, column.name));
        }
        level.columns = ApplyColumns::of(provider);
        level.tableColumn = level.columns->tableColumn;
        level.storedColumns = level.columns->storedColumns;
        level.compared.reserve(level.columns->compared.size());
        // These are copied, not shared, because each gets a link mark that depends on how this
        // packet nests its levels, while ApplyColumns depends on the declaration alone.
        for (const ApplyColumns::Compared& compared : level.columns->compared)
            level.compared.push_back({compared.column, false, compared.equal, compared.isNull});
        m_levels.append(std::move(level));
    }
    // Runs once all levels exist, since a column can be a link in two ways: to the level's own
    // master, or as the master column of a nested level. checkInUpdate compares link columns even
    // when the client left them alone.
    const auto markLinks = [this](int level, const std::vector<int>& columns) {
        for (Level::Compared& compared : m_levels[level].compared)
            if (std::find(columns.begin(), columns.end(), compared.column) != columns.end())
                compared.link = true;
    };
    for (int i = 1; i < m_levels.size(); ++i) {
        markLinks(i, m_levels[i].detailColumns);
        markLinks(m_delta.levels[i].parentLevel, m_levels[i].masterColumns);
    }
}

bool ApplyEngine::stopped() const
{
    // A negative maxErrors sets no limit. With 0 the first error stops the apply, with 2 the third
    // does. A failed database stops it whatever the limit.
    return m_databaseFailed || (m_maxErrors >= 0 && m_outcome.errors.size() > m_maxErrors);
}

void ApplyEngine::applyRows(int level, const std::vector<quint32>& rows, const Values* master)
{
    const std::vector<quint8>& states = m_delta.levels[level].rowStates;
    // Deletions first, so that a row inserted in place of a deleted one does
    // not collide with it.
    for (quint32 row : rows)
        if (!stopped() && baseState(states[row]) == rsDeleted)
            deleteRow(level, row);
    for (quint32 row : rows) {
        if (stopped())
            return;
        // A change comes as two neighbouring rows: the one as read, marked rsOriginal, and the new
        // one right after it. The pair is handled when the first is met; the second matches no
        // branch here and is passed over.
        const quint8 state = baseState(states[row]);
        if (state == rsInserted)
            insertRow(level, row, master);
        else if (state == rsOriginal)
            modifyRow(level, row, row + 1);
        else if (state == rsUnmodified && (states[row] & rsDetailUpdates) && m_levels[level].provider->beforeUpdateRecord)
            modifyRow(level, row, row); // its rule judges its nested rows too
        else if (state == rsUnmodified && (states[row] & rsDetailUpdates))
            applyChildren(level, {row}, rowValues(level, row));
    }
}

// Takes several rows because a changed master is a pair and nested rows can hang from either of
// the two. They are gathered into one list for each nested level, so that applyRows makes the
// deletions of both before the insertions.
void ApplyEngine::applyChildren(int level, std::initializer_list<quint32> rows, const Values& values)
{
    for (int child : m_levels[level].childLevels) {
        std::vector<quint32> childRows;
        for (quint32 row : rows) {
            const auto found = m_levels[child].rowsByParent.constFind(row);
            if (found != m_levels[child].rowsByParent.constEnd())
                childRows.insert(childRows.end(), found->begin(), found->end());
        }
        // The values passed are the master's as they now stand, with its real key, from which
        // insertRow fills the links of new details.
        if (!childRows.empty())
            applyRows(child, childRows, &values);
    }
}

ApplyEngine::Values ApplyEngine::rowValues(int level, quint32 row) const
{
    const Level& info = m_levels[level];
    const RecordStore& store = m_delta.levels[level].store;
    // Each value starts out unassigned and stays so where the packet has no field for the column.
    Values values(info.deltaField.size());
    for (size_t c = 0; c < values.size(); ++c)
        if (info.deltaField[c] >= 0)
            values[c] = store.value(row, info.deltaField[c]);
    return values;
}

// Takes effect for all engines of the process. When off, readStoredRow takes what the client read
// for the stored row, and checkInUpdate declines.
void ApplyEngine::SetStoredRowChecks(bool on) { storedRowChecks = on; }

// Loads the row as it is now and compares it with what the client read. False means that the
// refusal is already recorded and the caller just returns. Without sent, as for a delete, each
// stored column counts; with it, only those the client changes. If the client read price 10 and
// sends 12, another clerk's new name for the row passes, but a stored price of 11 is refused.
bool ApplyEngine::readStoredRow(int level, quint32 row, const Values& original, const Values* sent, Values& stored)
{
    Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    // Starting from the client's values keeps something in the columns that are not read from the
    // table, such as joined ones.
    stored = original;
    if (!storedRowChecks.load(std::memory_order_relaxed))
        return true;
    const SqlDialect& dialect = m_database.dialect();
    // The list of columns depends on the level alone, so the text is made for its first row and
    // kept.
    if (info.storedSql.isEmpty()) {
        QStringList selected;
        for (int c : info.storedColumns)
            selected.append(dialect.selectExpression(info.tableColumn[size_t(c)], provider.columns[c].type));
        // Locked until the transaction ends, so that what is checked here is
        // what the statement after it changes.
        info.storedSql = u"SELECT %1 FROM %2 WHERE "_qs.arg(selected.join(u", "_qs), provider.updateTable);
    }
    QVariantList binds;
    // keyWhere adds the key values to binds as it gives its text. The lock clause is for
    // PostgreSQL only, since SQLite does not know it.
    const QString sql = info.storedSql + keyWhere(level, original, binds)
                      + (dialect.isPostgres() ? u" FOR UPDATE"_qs : QString());
    bool found = false;
    try {
        m_database.select(sql, binds, [&](const QSqlQuery& query) {
            found = true;
            for (size_t i = 0; i < info.storedColumns.size(); ++i) {
                const int c = info.storedColumns[i];
                const ProviderColumn& column = provider.columns[c];
                Variant value = dialect.fromSqlValue(query.value(int(i)), column.type, column.name);
                // Compared and handed on as the client reads it.
                if (column.reveal && !value.isEmptyOrNull())
                    value = column.reveal(m_database, value);
                stored[size_t(c)] = std::move(value);
            }
        });
    } catch (const EStorageError& error) {
        rejectStorage(level, row, error);
        return false;
    }
    // Taken from the values the client read, which can name the record even when it is gone from
    // the table.
    const QString name = describeRecord(level, original);
    if (!found) {
        reject(level, row, name.isEmpty() ? RowGoneMessage : NamedRowGoneMessage.arg(name), aecRowChanged);
        return false;
    }
    for (const int c : info.storedColumns) {
        const Variant& read = original[size_t(c)];
        // The client did not send what it read here, so there is nothing to compare the stored
        // value with.
        if (read.isUnassigned())
            continue;
        // Not sent, or sent as it was read: the client does not change this column, so a
        // difference is no conflict.
        if (sent && (sent->at(size_t(c)).isUnassigned() || sent->at(size_t(c)) == read))
            continue;
        if (stored[size_t(c)] != read) {
            reject(level, row, name.isEmpty() ? RowChangedMessage : NamedRowChangedMessage.arg(name), aecRowChanged);
            return false;
        }
    }
    return true;
}

// Saves the separate read: the values the client saw go into the WHERE of the UPDATE itself, and
// if one no longer holds, no row is affected. False means that the row has to be read first. That
// includes each provider with a rule, since the rule is given the stored row.
bool ApplyEngine::checkInUpdate(int level, const Values& read, const KeptColumns& kept, std::string& shape,
                                CheckedBinds& binds) const
{
    const Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    if (!storedRowChecks.load(std::memory_order_relaxed) || provider.beforeUpdateRecord)
        return false;
    for (size_t i = 0; i < info.compared.size(); ++i) {
        const Level::Compared& compared = info.compared[i];
        const size_t c = size_t(compared.column);
        // A column the client leaves alone may have been changed by others, so it stays out of the
        // WHERE unless it links two levels.
        if (!compared.link && kept[qsizetype(c)])
            continue;
        const ProviderColumn& column = provider.columns[compared.column];
        const Variant& value = read[c];
        // What the client read of a column kept in another form is compared once opened.
        if (value.isUnassigned() || column.reveal)
            return false;
        // A null adds no bind, because its piece of SQL is IS NULL and has no mark. The shape
        // entry follows the bind, so a value that fails to convert adds neither and the two stay
        // in step.
        const bool null = value.isNull();
        if (!null) {
            try {
                binds.append(m_database.dialect().toSqlValue(value, column.type, column.name));
            } catch (const Exception&) {
                return false; // reading the row shows what is wrong with it
            }
        }
        // Two bytes for each column: the low 8 bits of its place in compared, then 7 more bits
        // with the top bit set for null. Place 3 with a null gives 03 80; place 300 with a value
        // gives 2C 01. updateSql reads them back the same way.
        shape.push_back(char(i & 0xFF));
        shape.push_back(char(((i >> 8) & 0x7F) | (null ? 0x80 : 0)));
    }
    return true;
}

const QString& ApplyEngine::updateSql(int level, const std::vector<int>& changed,
                                      const QHash<QString, QVariant>& serverColumns, const std::string& checkedShape)
{
    Level& info = m_levels[level];
    // The cache key: the number of changed columns and their indexes, the number of server columns
    // and their names, then the shape from checkInUpdate. The two counts keep one part from being
    // read as the next.
    std::string shape;
    const auto push = [&shape](size_t number) {
        shape.push_back(char(number & 0xFF));
        shape.push_back(char((number >> 8) & 0xFF));
    };
    push(changed.size());
    for (int c : changed)
        push(size_t(c));
    push(size_t(serverColumns.size()));
    // The zero byte closes each name, so that A with BC does not give the same key as AB with C.
    for (auto it = serverColumns.cbegin(); it != serverColumns.cend(); ++it)
        shape += it.key().toStdString() + '\0';
    shape += checkedShape;
    // For a new key operator[] adds an empty text, and being empty is the sign that it has yet to
    // be made. The reference then fills that entry in place.
    QString& sql = info.updateSql[shape];
    if (!sql.isEmpty())
        return sql;
    QStringList assignments;
    for (int c : changed)
        assignments.append(info.tableColumn[size_t(c)] + u" = ?"_qs);
    // The same order as in modifyRow, which goes through the same hash, unchanged in between, to
    // append the values.
    for (auto it = serverColumns.cbegin(); it != serverColumns.cend(); ++it)
        assignments.append(it.key() + u" = ?"_qs);
    // Filled by keyWhere, so that has to be called for the level before this function, as
    // modifyRow does. Its marks come after those of the assignments and before those of the
    // compared columns, which is the order of the binds.
    QString where = info.keyWhere;
    for (size_t i = 0; i + 1 < checkedShape.size(); i += 2) {
        const auto low = quint8(checkedShape[i]), high = quint8(checkedShape[i + 1]);
        const Level::Compared& compared = info.compared[size_t(low) | (size_t(high & 0x7F) << 8)];
        where += (high & 0x80) ? compared.isNull : compared.equal;
    }
    sql = u"UPDATE %1 SET %2 WHERE %3"_qs.arg(info.provider->updateTable, assignments.join(u", "_qs), where);
    return sql;
}

QString ApplyEngine::describeRecord(int level, const Values& values) const
{
    const ProviderDecl& provider = *m_levels[level].provider;
    // An empty answer, here or for a row without the value, makes the callers choose the message
    // that has no place for a name.
    if (provider.descriptionField.isEmpty())
        return {};
    const int column = FindProviderColumn(provider, provider.descriptionField);
    if (column < 0 || values[size_t(column)].isEmptyOrNull())
        return {};
    return values[size_t(column)].toString().trimmed();
}

void ApplyEngine::reject(int level, quint32 row, const QString& message, int code)
{
    // Only records the refusal. Whether the apply goes on is decided by stopped, which counts
    // these entries, so a row refused for two fields counts twice.
    m_outcome.errors.append({level, int(row), message, code, m_levels[level].provider->updateTable});
}

void ApplyEngine::rejectStorage(int level, quint32 row, const EStorageError& error)
{
    // A conflict that can be retried is not the row's fault, so it leaves the apply as an
    // exception and does not become a message about the row.
    if (error.isRetryableConflict())
        throw error;
    // PostgreSQL refuses every further statement of a transaction that failed.
    m_databaseFailed = true;
    const Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    QString label;
    const QString column = constraintColumn(error.databaseText());
    // Case is ignored because PostgreSQL names columns in lower case unless they were quoted. If
    // the message names no column of this level, the label stays empty and the general wording is
    // used.
    for (int c = 0; c < provider.columns.size() && !column.isEmpty(); ++c)
        if (info.tableColumn[size_t(c)].compare(column, Qt::CaseInsensitive) == 0)
            label = fieldLabel(provider.columns[c]);
    switch (constraintKind(error)) {
    case Constraint::Unique:
        reject(level, row,
               label.isEmpty() ? u"Ya existe un registro con esos datos."_qs
                               : u"Ya existe un registro con el mismo valor de \"%1\"."_qs.arg(label),
               aecConstraint);
        return;
    case Constraint::Reference:
        reject(level, row, u"El registro hace referencia a datos que no existen, o hay datos que dependen de él."_qs,
               aecConstraint);
        return;
    case Constraint::NotNull:
        reject(level, row,
               label.isEmpty() ? u"Falta un dato obligatorio del registro."_qs
                               : u"El campo \"%1\" es obligatorio."_qs.arg(label),
               aecConstraint);
        return;
    case Constraint::Check:
        reject(level, row, u"Un dato del registro no cumple las reglas de %1."_qs.arg(provider.updateTable),
               aecConstraint);
        return;
    case Constraint::None:
        break;
    }
    // The user is told the table, not the text of the database.
    reject(level, row, u"No se pudo guardar el registro en %1."_qs.arg(provider.updateTable), aecDatabase);
}

// A rule names the same fields on every row of a large apply.
int ApplyEngine::columnNamed(int level, const QString& name)
{
    Level& info = m_levels[level];
    // The same place and length of text is the same declared name.
    const auto& byText = info.columns->columnByNameText;
    // Goes by the address of the text, so it serves names taken from the declaration itself. A
    // rule that spells out the name as its own string misses here and goes on to the lookup by
    // content.
    const auto shared = byText.find(name.constData());
    // The length is compared too, since an address alone does not say where a text ends.
    if (shared != byText.end() && shared->second.first == name.size())
        return shared->second.second;
    const auto found = info.columnByName.constFind(name);
    if (found != info.columnByName.constEnd())
        return *found;
    const int column = info.columns->columnByFoldedName.value(ApplyColumns::folded(name), -1);
    // A name without a column is remembered as -1, so it too is folded only once per level.
    info.columnByName.insert(name, column);
    return column;
}

// Gives the provider's rule the row by field name and brings its changes back into values by
// column. False means that the rule failed and the refusal is recorded. A provider without a rule
// answers true and leaves everything as it was.
bool ApplyEngine::runRule(int level, quint32 row, ApplyKind kind, Values& values, const Values& oldValues,
                          QHash<QString, QVariant>* serverColumns)
{
    const ProviderDecl& provider = *m_levels[level].provider;
    if (!provider.beforeUpdateRecord)
        return true;
    // Unassigned values are left out, so the rule can tell a column that was not sent, which has
    // no entry, from one sent as null.
    const auto byName = [&](const Values& source) {
        QHash<QString, Variant> named;
        named.reserve(qsizetype(source.size()));
        for (size_t c = 0; c < source.size(); ++c)
            if (!source[c].isUnassigned())
                named.insert(provider.columns[int(c)].name, source[c]);
        return named;
    };
    ApplyRow applyRow{kind, provider, m_database, byName(values), byName(oldValues), m_request, {}, {}};
    // The state belongs to the level, so what a rule keeps in it is still there for the next row.
    applyRow.applyState = &m_levels[level].state;
    // Lets the rule exchange a temporary key for the real one. An unassigned answer means that the
    // value is no number or that no row of this key field has received a key for it yet.
    applyRow.resolveKey = [this](const QString& keyField, const Variant& temporaryKey) -> Variant {
        if (!temporaryKey.isNumeric())
            return Variant();
        return m_temporaryKeys.value(keyField).value(temporaryKey.toInt64(), Variant());
    };
    try {
        provider.beforeUpdateRecord(applyRow);
    } catch (const EStorageError& error) {
        rejectStorage(level, row, error);
        return false;
    } catch (const Exception& error) {
        reject(level, row, error.message(), aecRule);
        return false;
    }
    // Entries whose name finds no column are ignored. An entry the rule removed does not clear its
    // column: values keeps what it had.
    for (auto it = applyRow.values.cbegin(); it != applyRow.values.cend(); ++it) {
        const int column = columnNamed(level, it.key());
        if (column >= 0)
            values[size_t(column)] = it.value();
    }
    // Server columns enter the SQL text as they stand, so each has to be a plain name, and none
    // may be a column the provider writes, which would then appear twice. A name is checked once
    // per level, since a rule gives the same ones row after row.
    QSet<QString>& checked = m_levels[level].checkedServerColumns;
    for (auto it = applyRow.serverColumns.cbegin(); it != applyRow.serverColumns.cend(); ++it) {
        if (checked.contains(it.key()))
            continue;
        const int column = columnNamed(level, it.key());
        QNTR_ASSERT(isPlainIdentifier(it.key()) && (column < 0 || !isWritten(provider, provider.columns[column])),
                    u"a server column is a plain column the provider does not write"_qs);
        checked.insert(it.key());
    }
    // deleteRow passes no pointer, because a DELETE sets no columns.
    if (serverColumns)
        *serverColumns = std::move(applyRow.serverColumns);
    return true;
}

bool ApplyEngine::bindValues(int level, quint32 row, const Values& values, const std::vector<int>& columns,
                             QVariantList& binds)
{
    const ProviderDecl& provider = *m_levels[level].provider;
    // A refused field does not end the loop, so the user hears of all the bad fields of the row at
    // once. After a false answer binds may lack entries, and the callers do not use it.
    bool valid = true;
    for (int c : columns) {
        const ProviderColumn& column = provider.columns[c];
        const Variant& value = values[size_t(c)];
        // An empty value is written as NULL, empty text included, unless the column is required.
        if (value.isEmptyOrNull()) {
            if (column.required) {
                reject(level, row, u"El campo \"%1\" es obligatorio."_qs.arg(fieldLabel(column)), aecInvalidValue);
                valid = false;
            }
            binds.append(QVariant());
            continue;
        }
        if (IsFoldedTextType(column.type)) {
            const QString text = value.toString();
            // A size of 0 sets no limit. The length is QString's, in UTF-16 units, so a character
            // outside the basic plane counts as two.
            if (column.size > 0 && text.size() > column.size) {
                reject(level, row,
                       u"El campo \"%1\" admite hasta %2 caracteres."_qs.arg(fieldLabel(column)).arg(column.size),
                       aecInvalidValue);
                valid = false;
            }
            binds.append(text);
            continue;
        }
        try {
            binds.append(
                m_database.dialect().toSqlValue(value, column.type, fieldLabel(column), column.precision, column.scale));
        } catch (const EDatabaseError& error) { // the storage's own limits, already naming the field
            reject(level, row, error.message(), aecInvalidValue);
            valid = false;
        } catch (const Exception& error) {
            reject(level, row, u"El valor de \"%1\" no es válido: %2"_qs.arg(fieldLabel(column), error.message()),
                   aecInvalidValue);
            valid = false;
        }
    }
    return valid;
}

// Adds the row's key values to binds and gives the condition they belong to. The text is made for
// the first row of a level and then reused, but the loop still runs for each row, because the
// values have to be bound in the same column order.
QString ApplyEngine::keyWhere(int level, const Values& values, QVariantList& binds)
{
    Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    QStringList parts;
    for (int c = 0; c < provider.columns.size(); ++c) {
        const ProviderColumn& column = provider.columns[c];
        if (!column.key)
            continue;
        const Variant& value = values[size_t(c)];
        // Raises where bindValues would refuse the row: without its key the statement cannot say
        // which row it means.
        if (value.isEmptyOrNull())
            throw EProviderError(u"Un registro de %1 no trae su clave \"%2\"."_qs.arg(provider.name, column.name));
        if (info.keyWhere.isEmpty())
            parts.append(info.tableColumn[size_t(c)] + u" = ?"_qs);
        binds.append(m_database.dialect().toSqlValue(value, column.type, column.name));
    }
    if (info.keyWhere.isEmpty()) {
        // Without a key column the condition would be empty and pick out no single row.
        if (parts.isEmpty())
            throw EProviderError(u"%1 no declara una clave."_qs.arg(provider.name));
        info.keyWhere = parts.join(u" AND "_qs);
    }
    return info.keyWhere;
}

// Replaces temporary keys with the real ones given earlier in the apply, looking them up by column
// name and then by number. If CLI_ID -1 was given 57, a later row with CLI_ID -1 gets 57, while a
// -3 nobody received stays -3. The columns replaced are returned, so that reportChanges can tell
// the client.
std::vector<int> ApplyEngine::resolveTemporaryKeys(int level, Values& values, int ownKey) const
{
    std::vector<int> resolved;
    if (m_temporaryKeys.isEmpty())
        return resolved;
    const ProviderDecl& provider = *m_levels[level].provider;
    for (int c = 0; c < provider.columns.size(); ++c) {
        Variant& value = values[size_t(c)];
        // ownKey is the key this row is about to be given, so its temporary value is still needed.
        // Callers without one pass -1, which matches no column.
        if (c == ownKey || !value.isNumeric() || value.toInt64() >= 0)
            continue;
        const auto field = m_temporaryKeys.constFind(provider.columns[c].name);
        if (field == m_temporaryKeys.constEnd())
            continue;
        const auto key = field->constFind(value.toInt64());
        if (key != field->constEnd()) {
            value = *key;
            resolved.push_back(c);
        }
    }
    return resolved;
}

// Sends back the columns whose final value differs from what the client sent, or that it did not
// send. values arrives with the keys the database gave, and these are not listed a second time.
void ApplyEngine::reportChanges(int level, quint32 row, const Values& sent, const Values& stored,
                                const std::vector<int>& resolved, QList<QPair<QString, Variant>> values)
{
    const Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    const auto report = [&](size_t c) {
        if (stored[c].isUnassigned())
            return;
        const ProviderColumn& column = provider.columns[int(c)];
        const bool listed =
            std::any_of(values.cbegin(), values.cend(), [&](const auto& item) { return item.first == column.name; });
        if (listed)
            return;
        // The client is told the value as it reads it, never the stored form.
        const bool revealed = column.reveal && !stored[c].isEmptyOrNull();
        const Variant shown = revealed ? column.reveal(m_database, stored[c]) : Variant();
        // Refers to one of two values that both outlive it, so a column without a hidden form is
        // not copied.
        const Variant& told = revealed ? shown : stored[c];
        if (sent[c].isUnassigned() || sent[c] != told)
            values.append({column.name, told});
    };
    // Without a rule only links and temporary keys can have changed.
    if (provider.beforeUpdateRecord) {
        for (size_t c = 0; c < stored.size(); ++c)
            report(c);
    } else {
        for (int c : info.detailColumns)
            report(size_t(c));
        for (int c : resolved)
            report(size_t(c));
    }
    // A row that ended as the client sent it adds no entry.
    if (!values.isEmpty())
        m_outcome.changedValues.append({level, int(row), values});
}

void ApplyEngine::deleteRow(int level, quint32 row)
{
    const Values values = rowValues(level, row);
    // Nested rows go first, because a foreign key would refuse to delete a master that still has
    // details.
    applyChildren(level, {row}, values);
    // The nested rows may have used up the allowed errors or failed in the database; in either
    // case the master stays.
    if (stopped())
        return;
    Values stored;
    // The null stands for "no new values", so each column the client sent is compared with the
    // stored row.
    if (!readStoredRow(level, row, values, nullptr, stored))
        return;
    // The rule works on a copy that is then dropped: for a delete it can refuse, but what it
    // writes into the values has no effect.
    Values unchanged = stored;
    if (!runRule(level, row, ApplyKind::Delete, unchanged, stored))
        return;
    QVariantList binds;
    const QString where = keyWhere(level, values, binds);
    try {
        ApplyReads::forget(m_database, m_levels[level].provider->updateTable);
        const int affected = m_database.exec(
            u"DELETE FROM %1 WHERE %2"_qs.arg(m_levels[level].provider->updateTable, where), binds);
        // With the stored row checks switched off, this is where a row that is already gone comes
        // to light.
        if (affected == 0)
            reject(level, row, RowChangedMessage, aecRowChanged);
    } catch (const EStorageError& error) {
        rejectStorage(level, row, error);
    }
}

const QString& ApplyEngine::insertSql(int level, const std::vector<int>& written, const QStringList& serverColumns)
{
    Level& info = m_levels[level];
    // Made for every row of a large apply: bytes, not text.
    std::string cacheKey;
    // Two bytes for each column and a guess of 16 for each server name, to save growing the text
    // for each row.
    cacheKey.reserve(written.size() * 2 + size_t(serverColumns.size()) * 16);
    for (int c : written) {
        cacheKey.push_back(char(c & 0xFF));
        cacheKey.push_back(char((c >> 8) & 0xFF));
    }
    for (const QString& name : serverColumns) {
        // The zero byte keeps one name from running into the next, or into the column numbers
        // before it.
        cacheKey.push_back('\0');
        cacheKey.append(reinterpret_cast<const char*>(name.utf16()), size_t(name.size()) * sizeof(char16_t));
    }
    const auto cached = info.insertSql.find(cacheKey);
    if (cached != info.insertSql.end())
        return cached->second;
    QStringList names, marks;
    for (int c : written) {
        names.append(info.tableColumn[size_t(c)]);
        marks.append(u"?"_qs);
    }
    for (const QString& name : serverColumns) {
        names.append(name);
        marks.append(u"?"_qs);
    }
    const QString table = info.provider->updateTable;
    // A row that gives no column at all needs its own form, since an INSERT with empty lists is
    // not accepted by these databases.
    const QString sql = names.isEmpty() ? u"INSERT INTO %1 DEFAULT VALUES"_qs.arg(table)
                                        : u"INSERT INTO %1 (%2) VALUES (%3)"_qs.arg(table, names.join(u", "_qs),
                                                                                   marks.join(u", "_qs));
    return info.insertSql.emplace(std::move(cacheKey), sql).first->second;
}

void ApplyEngine::insertRow(int level, quint32 row, const Values* master)
{
    const Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    // Kept as the client sent it: it holds the temporary key after values has the real one, and
    // reportChanges compares against it.
    const Values sent = rowValues(level, row);
    Values values = sent;

    // A detail's link to a master created in this same apply (-1, or the
    // master's own temporary key) becomes the master's real key.
    if (master) {
        for (size_t k = 0; k < info.detailColumns.size(); ++k) {
            Variant& link = values[size_t(info.detailColumns[k])];
            if (isTemporaryKey(link))
                link = (*master)[size_t(info.masterColumns[k])];
        }
    }

    int generatedColumn = -1;
    for (int c = 0; c < provider.columns.size(); ++c) {
        const ProviderColumn& column = provider.columns[c];
        // The database gives the key when it is declared generated, or when it is an integer that
        // is still temporary. One row can have just one such column, because insertReturning asks
        // for a single value back, and it has to belong to the table written.
        if (column.key && (column.generated || (IsIntegerFieldType(column.type) && isTemporaryKey(values[size_t(c)])))) {
            if (generatedColumn >= 0 || !isWritten(provider, column))
                throw EProviderError(u"%1 no puede asignar la clave \"%2\"."_qs.arg(provider.name, column.name));
            generatedColumn = c;
        }
    }
    // Comes before the rule, so that the rule sees real keys in place of those given earlier in
    // this apply.
    const std::vector<int> resolved = resolveTemporaryKeys(level, values, generatedColumn);

    QHash<QString, QVariant> serverColumns;
    if (!runRule(level, row, ApplyKind::Insert, values, {}, &serverColumns))
        return;
    // A key the rule numbered is written like any other column; the rows
    // that named the temporary one follow it.
    if (generatedColumn >= 0 && !provider.columns[generatedColumn].generated
        && !isTemporaryKey(values[size_t(generatedColumn)])) {
        const Variant& temporary = sent[size_t(generatedColumn)];
        if (temporary.isNumeric() && temporary.toInt64() < 0)
            m_temporaryKeys[provider.columns[generatedColumn].name].insert(temporary.toInt64(),
                                                                          values[size_t(generatedColumn)]);
        // From here on the key is an ordinary column: it goes into the INSERT, and no key is asked
        // back from the database.
        generatedColumn = -1;
    }
    // A column the delta does not carry (and no rule filled) takes the
    // database's default, not NULL; a required one is still refused by name.
    std::vector<int> written;
    for (int c = 0; c < provider.columns.size(); ++c) {
        const ProviderColumn& column = provider.columns[c];
        if (c != generatedColumn && isWritten(provider, column)
            && (!values[size_t(c)].isUnassigned() || column.required))
            written.push_back(c);
    }
    QVariantList binds;
    binds.reserve(qsizetype(written.size()) + serverColumns.size());
    if (!bindValues(level, row, values, written, binds))
        return;
    // Names and values follow one list, so that each mark of the INSERT meets its own value.
    const QStringList extraNames = serverColumns.keys();
    for (const QString& name : extraNames)
        binds.append(serverColumns.value(name));
    const QString& sql = insertSql(level, written, extraNames);
    QList<QPair<QString, Variant>> keys;
    try {
        ApplyReads::forget(m_database, provider.updateTable);
        if (generatedColumn >= 0) {
            const ProviderColumn& key = provider.columns[generatedColumn];
            // The database gives the key inside this transaction.
            const Variant newKey = m_database.dialect().fromSqlValue(
                m_database.insertReturning(sql, binds, info.tableColumn[size_t(generatedColumn)]), key.type, key.name);
            values[size_t(generatedColumn)] = newKey;
            keys.append({key.name, newKey});
            const Variant& temporary = sent[size_t(generatedColumn)];
            // Other rows can refer to this one only by a negative number. A key sent empty has no
            // number to remember.
            if (temporary.isNumeric() && temporary.toInt64() < 0) {
                QHash<qint64, Variant>& given = m_temporaryKeys[key.name];
                // Every new row of a large apply lands here: room for them all at once.
                if (given.isEmpty())
                    given.reserve(m_delta.levels[level].store.rowCount());
                given.insert(temporary.toInt64(), newKey);
            }
        } else {
            m_database.exec(sql, binds);
        }
    } catch (const EStorageError& error) {
        rejectStorage(level, row, error);
        return;
    }
    reportChanges(level, row, sent, values, resolved, keys);
    // Comes after the key is in values, since new details take their link from there. Details that
    // name this row by its temporary number find it in m_temporaryKeys.
    applyChildren(level, {row}, values);
}

// Tries a single UPDATE that also checks the row. If that misses, or there is nothing to write, it
// calls itself once with readFirst, which reads the row and can name the cause. The second call
// does not check inside the UPDATE, so it cannot come back a third time. No rule runs twice, as
// checkInUpdate declines providers that have one.
void ApplyEngine::modifyRow(int level, quint32 original, quint32 modified, bool readFirst)
{
    const Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    // A master whose nested rows alone changed (original == modified) sends
    // no change of its own: its rule sees the stored row as the new one.
    const bool detailsOnly = original == modified;
    const Values sent = rowValues(level, modified);
    const Values read = rowValues(level, original);
    // Marks the columns the client leaves alone: not sent, or sent as they were read. If it read
    // price 10 and name A and sends price 12, the name is kept and the price is not.
    KeptColumns kept(provider.columns.size());
    for (int c : info.storedColumns)
        kept[c] = sent[size_t(c)].isUnassigned() || sent[size_t(c)] == read[size_t(c)];
    Values oldValues;
    std::string checkedShape;
    CheckedBinds checkedBinds;
    const bool checkingInUpdate =
        !readFirst && !detailsOnly && checkInUpdate(level, read, kept, checkedShape, checkedBinds);
    // Here the values the client read stand for the stored row, which nobody has looked at yet;
    // the WHERE proves them, for the columns it compares, when the UPDATE runs.
    if (checkingInUpdate)
        oldValues = read;
    else if (!readStoredRow(level, modified, read, &sent, oldValues))
        return;
    // The row as it will be: the stored one with the client's changes over
    // it, so that another clerk's change to other columns stays.
    Values values = sent;
    for (int c : info.storedColumns)
        if (kept[c])
            values[size_t(c)] = oldValues[size_t(c)];
    // The row has its key already, so no column is set apart.
    const std::vector<int> resolved = resolveTemporaryKeys(level, values, -1);
    QHash<QString, QVariant> serverColumns;
    if (!runRule(level, modified, ApplyKind::Modify, values, oldValues, &serverColumns))
        return;
    // Compared with the old values and not with what was sent, so a value the rule put back is not
    // written, and one it added is.
    std::vector<int> changed;
    for (int c = 0; c < provider.columns.size(); ++c)
        if (isWritten(provider, provider.columns[c]) && !values[size_t(c)].isUnassigned()
            && values[size_t(c)] != oldValues[size_t(c)])
            changed.push_back(c);
    // Nothing to write: only reading the row shows it is still there as read.
    if (checkingInUpdate && changed.empty() && serverColumns.isEmpty()) {
        modifyRow(level, original, modified, true);
        return;
    }
    QVariantList binds;
    binds.reserve(qsizetype(changed.size()) + serverColumns.size() + 2 /* a key of one or two */
                  + checkedBinds.size());
    // A refused field ends the row here, so its nested rows are not applied either.
    if (!bindValues(level, modified, values, changed, binds))
        return;
    for (auto it = serverColumns.cbegin(); it != serverColumns.cend(); ++it)
        binds.append(it.value());
    // With nothing to write, as for a master whose details alone changed, the UPDATE is skipped
    // but the nested rows still follow.
    if (!changed.empty() || !serverColumns.isEmpty()) {
        // The key comes from the old values, so that a row whose key is being changed is found
        // under the one it still has. The call also fills the condition that updateSql reads. The
        // order of binds is that of the text: changed columns, server columns, key, compared
        // values.
        keyWhere(level, oldValues, binds);
        for (const QVariant& checked : checkedBinds)
            binds.append(checked);
        try {
            ApplyReads::forget(m_database, provider.updateTable);
            const int affected = m_database.exec(updateSql(level, changed, serverColumns, checkedShape), binds);
            // Missed: the stored row tells whether it is gone, changed, or
            // holds what the client read in another form.
            if (affected == 0 && checkingInUpdate) {
                modifyRow(level, original, modified, true);
                return;
            }
            // The row was read first, or those checks are off, and still nothing was updated: it
            // is reported as changed by somebody else.
            if (affected == 0) {
                reject(level, modified, RowChangedMessage, aecRowChanged);
                return;
            }
        } catch (const EStorageError& error) {
            rejectStorage(level, modified, error);
            return;
        }
    }
    reportChanges(level, modified, sent, values, resolved, {});
    // With details alone both numbers are the same row, and passing it twice would gather, and
    // apply, its nested rows twice.
    if (detailsOnly)
        applyChildren(level, {modified}, values);
    else
        applyChildren(level, {original, modified}, values);
}

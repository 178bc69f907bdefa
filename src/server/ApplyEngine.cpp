#include "ApplyEngine.h"

#include "Database.h"
#include "PacketCodec.h"
#include "ProviderError.h"
#include "StorageError.h"

#include <QRegularExpression>

namespace ApplyEngineDetail {

const QString RowChangedMessage = u"El registro fue modificado o eliminado por otro usuario."_qs;

quint8 baseState(quint8 state) { return quint8(state & ~rsDetailUpdates); }

bool isWritten(const ProviderDecl& provider, const ProviderColumn& column)
{
    return column.inUpdate && !column.table.isEmpty()
        && column.table.compare(provider.updateTable, Qt::CaseInsensitive) == 0;
}

// The column a select expression names: "c.CLI_ID" writes CLI_ID.
QString physicalColumn(const ProviderDecl& provider, const ProviderColumn& column)
{
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_qs);
    const QString name = column.expression.mid(column.expression.lastIndexOf(u'.') + 1).trimmed();
    if (!identifier.match(name).hasMatch())
        throw EProviderError(u"La columna \"%1\" de %2 no se puede guardar."_qs.arg(column.name, provider.name));
    return name;
}

QString fieldLabel(const ProviderColumn& column)
{
    return column.displayLabel.isEmpty() ? column.name : column.displayLabel;
}

bool isTemporaryKey(const Variant& value)
{
    return value.isEmptyOrNull() || (value.isNumeric() && value.toInt64() < 0);
}

// The column a constraint message of either database names, if any.
QString constraintColumn(const QString& databaseText)
{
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

ApplyEngine::ApplyEngine(Database& database, const ProviderDecl& provider, const DataPacket& delta, int maxErrors)
    : m_database(database), m_provider(provider), m_delta(delta), m_maxErrors(maxErrors)
{
}

ApplyOutcome ApplyEngine::apply()
{
    if (m_provider.updateTable.isEmpty())
        throw EProviderError(u"%1 no admite cambios."_qs.arg(m_provider.name));
    if (!m_delta.isDelta || m_delta.levels.isEmpty())
        throw EProviderError(u"Los cambios enviados no son un paquete de cambios."_qs);
    checkPacket(m_delta);
    prepareLevels();
    std::vector<quint32> rows(size_t(m_delta.levels[0].store.rowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = quint32(i);
    applyRows(0, rows, nullptr);
    return m_outcome;
}

void ApplyEngine::prepareLevels()
{
    for (int i = 0; i < m_delta.levels.size(); ++i) {
        const PacketLevel& packetLevel = m_delta.levels[i];
        Level level;
        if (i == 0) {
            level.provider = &m_provider;
        } else {
            const Level& parent = m_levels[packetLevel.parentLevel];
            const QString fieldName = m_delta.levels[packetLevel.parentLevel].store.field(packetLevel.parentField).name;
            for (const ProviderDetail& detail : parent.provider->details)
                if (detail.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                    level.link = &detail;
            if (!level.link)
                throw EProviderError(
                    u"El conjunto anidado \"%1\" no existe en %2."_qs.arg(fieldName, parent.provider->name));
            level.provider = level.link->provider.get();
            m_levels[packetLevel.parentLevel].childLevels.append(i);
            for (int r = 0; r < packetLevel.store.rowCount(); ++r)
                level.rowsByParent[packetLevel.store.parent(RecordStore::RowId(r))].push_back(quint32(r));
        }
        if (level.provider->updateTable.isEmpty())
            throw EProviderError(u"%1 no admite cambios."_qs.arg(level.provider->name));
        for (const ProviderColumn& column : level.provider->columns) {
            const int field = packetLevel.store.indexOf(column.name);
            level.deltaField.push_back(field >= 0 && packetLevel.store.field(field).type != ftDataSet ? field : -1);
            if (column.key && field < 0)
                throw EProviderError(u"Los cambios de %1 no traen la clave \"%2\"."_qs.arg(level.provider->name, column.name));
        }
        m_levels.append(level);
    }
}

bool ApplyEngine::stopped() const
{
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
        const quint8 state = baseState(states[row]);
        if (state == rsInserted)
            insertRow(level, row, master);
        else if (state == rsOriginal)
            modifyRow(level, row, row + 1, master);
        else if (state == rsUnmodified && (states[row] & rsDetailUpdates))
            applyChildren(level, {row}, rowValues(level, row));
    }
}

void ApplyEngine::applyChildren(int level, std::initializer_list<quint32> rows, const Values& values)
{
    for (int child : m_levels[level].childLevels) {
        std::vector<quint32> childRows;
        for (quint32 row : rows) {
            const auto found = m_levels[child].rowsByParent.constFind(row);
            if (found != m_levels[child].rowsByParent.constEnd())
                childRows.insert(childRows.end(), found->begin(), found->end());
        }
        if (!childRows.empty())
            applyRows(child, childRows, &values);
    }
}

ApplyEngine::Values ApplyEngine::rowValues(int level, quint32 row) const
{
    const Level& info = m_levels[level];
    const RecordStore& store = m_delta.levels[level].store;
    Values values;
    for (int c = 0; c < info.provider->columns.size(); ++c)
        if (info.deltaField[size_t(c)] >= 0)
            values.insert(info.provider->columns[c].name, store.value(row, info.deltaField[size_t(c)]));
    return values;
}

void ApplyEngine::reject(int level, quint32 row, const QString& message, int code)
{
    m_outcome.errors.append({level, int(row), message, code, m_levels[level].provider->updateTable});
}

void ApplyEngine::rejectStorage(int level, quint32 row, const EStorageError& error)
{
    if (error.isRetryableConflict())
        throw error;
    // PostgreSQL refuses every further statement of a transaction that failed.
    m_databaseFailed = true;
    const ProviderDecl& provider = *m_levels[level].provider;
    QString label;
    const QString column = constraintColumn(error.databaseText());
    for (const ProviderColumn& declared : provider.columns)
        if (!column.isEmpty() && isWritten(provider, declared)
            && physicalColumn(provider, declared).compare(column, Qt::CaseInsensitive) == 0)
            label = fieldLabel(declared);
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
    reject(level, row, u"No se pudo guardar el registro en %1."_qs.arg(provider.updateTable), aecDatabase);
}

bool ApplyEngine::runRule(int level, quint32 row, ApplyKind kind, Values& values, const Values& oldValues)
{
    const ProviderDecl& provider = *m_levels[level].provider;
    if (!provider.beforeUpdateRecord)
        return true;
    ApplyRow applyRow{kind, provider, m_database, values, oldValues};
    try {
        provider.beforeUpdateRecord(applyRow);
    } catch (const EStorageError& error) {
        rejectStorage(level, row, error);
        return false;
    } catch (const Exception& error) {
        reject(level, row, error.message(), aecRule);
        return false;
    }
    values = applyRow.values;
    return true;
}

bool ApplyEngine::checkValues(int level, quint32 row, const Values& values, const QList<int>& columns)
{
    const ProviderDecl& provider = *m_levels[level].provider;
    bool valid = true;
    for (int c : columns) {
        const ProviderColumn& column = provider.columns[c];
        const Variant value = values.value(column.name);
        if (value.isEmptyOrNull()) {
            if (column.required) {
                reject(level, row, u"El campo \"%1\" es obligatorio."_qs.arg(fieldLabel(column)), aecInvalidValue);
                valid = false;
            }
            continue;
        }
        if (IsFoldedTextType(column.type) && column.size > 0 && value.toString().size() > column.size) {
            reject(level, row,
                   u"El campo \"%1\" admite hasta %2 caracteres."_qs.arg(fieldLabel(column)).arg(column.size),
                   aecInvalidValue);
            valid = false;
            continue;
        }
        try {
            m_database.dialect().toSqlValue(value, column.type, fieldLabel(column));
        } catch (const Exception& error) {
            reject(level, row, u"El valor de \"%1\" no es válido: %2"_qs.arg(fieldLabel(column), error.message()),
                   aecInvalidValue);
            valid = false;
        }
    }
    return valid;
}

QString ApplyEngine::keyWhere(int level, const Values& values, QVariantList& binds)
{
    const ProviderDecl& provider = *m_levels[level].provider;
    QStringList parts;
    for (const ProviderColumn& column : provider.columns) {
        if (!column.key)
            continue;
        const Variant value = values.value(column.name);
        if (value.isEmptyOrNull())
            throw EProviderError(u"Un registro de %1 no trae su clave \"%2\"."_qs.arg(provider.name, column.name));
        parts.append(physicalColumn(provider, column) + u" = ?"_qs);
        binds.append(m_database.dialect().toSqlValue(value, column.type, column.name));
    }
    if (parts.isEmpty())
        throw EProviderError(u"%1 no declara una clave."_qs.arg(provider.name));
    return parts.join(u" AND "_qs);
}

void ApplyEngine::deleteRow(int level, quint32 row)
{
    const Values values = rowValues(level, row);
    applyChildren(level, {row}, values);
    if (stopped())
        return;
    Values unchanged = values;
    if (!runRule(level, row, ApplyKind::Delete, unchanged, values))
        return;
    QVariantList binds;
    const QString where = keyWhere(level, values, binds);
    try {
        const int affected = m_database.exec(
            u"DELETE FROM %1 WHERE %2"_qs.arg(m_levels[level].provider->updateTable, where), binds);
        if (affected == 0)
            reject(level, row, RowChangedMessage, aecRowChanged);
    } catch (const EStorageError& error) {
        rejectStorage(level, row, error);
    }
}

void ApplyEngine::insertRow(int level, quint32 row, const Values* master)
{
    const Level& info = m_levels[level];
    const ProviderDecl& provider = *info.provider;
    Values values = rowValues(level, row);
    ServerRowValues reported{level, int(row), {}};

    // A detail's link to a master created in this same apply (-1, or the
    // master's own temporary key) becomes the master's real key.
    if (master && info.link) {
        for (int k = 0; k < info.link->detailKeys.size() && k < info.link->masterKeys.size(); ++k) {
            const QString& detailKey = info.link->detailKeys[k];
            const Variant masterValue = master->value(info.link->masterKeys[k]);
            if (isTemporaryKey(values.value(detailKey)) && values.value(detailKey) != masterValue) {
                values.insert(detailKey, masterValue);
                reported.values.append({detailKey, masterValue});
            }
        }
    }

    int generatedColumn = -1;
    for (int c = 0; c < provider.columns.size(); ++c) {
        const ProviderColumn& column = provider.columns[c];
        if (column.key && (column.generated || (IsIntegerFieldType(column.type) && isTemporaryKey(values.value(column.name))))) {
            if (generatedColumn >= 0 || !isWritten(provider, column))
                throw EProviderError(u"%1 no puede asignar la clave \"%2\"."_qs.arg(provider.name, column.name));
            generatedColumn = c;
        }
    }

    const Values beforeRule = values;
    if (!runRule(level, row, ApplyKind::Insert, values, {}))
        return;
    QList<int> written;
    for (int c = 0; c < provider.columns.size(); ++c)
        if (c != generatedColumn && isWritten(provider, provider.columns[c]))
            written.append(c);
    if (!checkValues(level, row, values, written))
        return;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (beforeRule.value(it.key()) != it.value() || !beforeRule.contains(it.key()))
            reported.values.append({it.key(), it.value()});

    QStringList names, marks;
    QVariantList binds;
    for (int c : written) {
        const ProviderColumn& column = provider.columns[c];
        names.append(physicalColumn(provider, column));
        marks.append(u"?"_qs);
        binds.append(m_database.dialect().toSqlValue(values.value(column.name), column.type, fieldLabel(column)));
    }
    const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_qs.arg(provider.updateTable, names.join(u", "_qs),
                                                                  marks.join(u", "_qs));
    try {
        if (generatedColumn >= 0) {
            const ProviderColumn& key = provider.columns[generatedColumn];
            const Variant newKey = m_database.dialect().fromSqlValue(
                m_database.insertReturning(sql, binds, physicalColumn(provider, key)), key.type, key.name);
            values.insert(key.name, newKey);
            reported.values.prepend({key.name, newKey});
        } else {
            m_database.exec(sql, binds);
        }
    } catch (const EStorageError& error) {
        rejectStorage(level, row, error);
        return;
    }
    if (!reported.values.isEmpty())
        m_outcome.changedValues.append(reported);
    applyChildren(level, {row}, values);
}

void ApplyEngine::modifyRow(int level, quint32 original, quint32 modified, const Values* master)
{
    (void)master; // an existing row keeps the link it has
    const ProviderDecl& provider = *m_levels[level].provider;
    const Values oldValues = rowValues(level, original);
    Values values = rowValues(level, modified);
    const Values sent = values;
    if (!runRule(level, modified, ApplyKind::Modify, values, oldValues))
        return;
    QList<int> changed;
    for (int c = 0; c < provider.columns.size(); ++c) {
        const ProviderColumn& column = provider.columns[c];
        if (isWritten(provider, column) && values.contains(column.name)
            && values.value(column.name) != oldValues.value(column.name))
            changed.append(c);
    }
    if (!checkValues(level, modified, values, changed))
        return;
    if (!changed.isEmpty()) {
        QStringList assignments;
        QVariantList binds;
        for (int c : changed) {
            const ProviderColumn& column = provider.columns[c];
            assignments.append(physicalColumn(provider, column) + u" = ?"_qs);
            binds.append(m_database.dialect().toSqlValue(values.value(column.name), column.type, fieldLabel(column)));
        }
        const QString where = keyWhere(level, oldValues, binds);
        try {
            const int affected = m_database.exec(
                u"UPDATE %1 SET %2 WHERE %3"_qs.arg(provider.updateTable, assignments.join(u", "_qs), where), binds);
            if (affected == 0) {
                reject(level, modified, RowChangedMessage, aecRowChanged);
                return;
            }
        } catch (const EStorageError& error) {
            rejectStorage(level, modified, error);
            return;
        }
    }
    ServerRowValues reported{level, int(modified), {}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!sent.contains(it.key()) || sent.value(it.key()) != it.value())
            reported.values.append({it.key(), it.value()});
    if (!reported.values.isEmpty())
        m_outcome.changedValues.append(reported);
    applyChildren(level, {original, modified}, values);
}

/*
 * Keeps an aggregate's running total between reads. valueOver returns the kept result when neither
 * data nor view has changed, lets catchUp apply the logged changes when these explain the
 * difference, and otherwise folds every row of the view again. noteState then records which state
 * the total stands for, and the next read is measured against that record.
 */
#include "midas/FoldedAggregate.h"

namespace FoldedAggregateUnit {

DataExpression::FieldReader rowReader(const std::vector<std::pair<QString, int>>& columns, const RecordStore& store,
                                      DataStore::RowId row)
{
    // The reader holds references to the columns and the store, so it must be used while both are
    // alive and unchanged.
    return [&columns, &store, row](const QString& name) {
        for (const auto& [fieldName, column] : columns) {
            // The expression names a field once, in the case it first used.
            if (fieldName.constData() == name.constData() || fieldName.compare(name, Qt::CaseInsensitive) == 0)
                return store.value(row, column);
        }
        return Variant::null();
    };
}

} // namespace FoldedAggregateUnit

std::optional<Variant> FoldedAggregate::valueOver(const View& view, const ColumnOf& columnOf)
{
    // Locking the weak pointer makes sure the noted store still lives; a new store at a reused
    // address cannot pass for it.
    const bool sameRows = m_folded && m_data.lock() == view.data && m_parent == view.parent;
    if (sameRows && m_generation == view.data->generation(view.level) && m_stamp == view.stamp)
        return m_folded->result();
    try {
        if (sameRows && catchUp(view)) {
            noteState(view);
            return m_folded->result();
        }
    } catch (...) {
        // catchUp alters the total row by row, so an exception may leave it half updated. It is
        // dropped and the next read folds afresh.
        m_folded.reset();
        throw;
    }
    // catchUp may also give up after changing part of the total, so nothing of it is reused.
    m_folded.reset();
    if (!resolveColumns(columnOf))
        return std::nullopt;
    fold(view);
    noteState(view);
    return m_folded->result();
}

bool FoldedAggregate::resolveColumns(const ColumnOf& columnOf)
{
    m_columns.clear();
    for (const QString& name : fieldNames()) {
        const int column = columnOf(name);
        if (column < 0)
            return false;
        m_columns.emplace_back(name, column);
    }
    return true;
}

void FoldedAggregate::fold(const View& view)
{
    // Folded into a local and moved in at the end, so a failure leaves no partial total behind.
    Accumulator accumulator = newAccumulator();
    const RecordStore& store = view.data->store(view.level);
    for (const DataStore::RowId row : *view.rows)
        accumulator.add(FoldedAggregateUnit::rowReader(m_columns, store, row));
    m_folded = std::move(accumulator);
}

void FoldedAggregate::noteState(const View& view)
{
    m_data = view.data;
    m_generation = view.data->generation(view.level);
    m_logLength = view.data->log().length();
    m_stamp = view.stamp;
    m_parent = view.parent;
    m_plain = view.plain;
}

bool FoldedAggregate::catchUp(const View& view)
{
    // Only a view of every live row of its parent follows from the log alone.
    if (!view.plain || !m_plain)
        return false;
    const DataStore& data = *view.data;
    const ChangeLog& log = data.log();
    if (log.length() < m_logLength)
        return false;
    // Every change of the level's values bumps its generation once: when the
    // level's entries since account for all of them, nothing else changed.
    quint64 logged = 0;
    for (int e = m_logLength; e < log.length(); ++e) {
        const ChangeEntry& change = log.at(e);
        if (change.voided)
            return false;
        if (change.level == view.level)
            ++logged;
    }
    // If the generation went from 10 to 13 but only two entries belong to this level, one change
    // went unlogged and a full fold is needed.
    if (data.generation(view.level) - m_generation != logged)
        return false;
    const DataStore::Level& rows = data.level(view.level);
    for (int e = m_logLength; e < log.length(); ++e) {
        const ChangeEntry& change = log.at(e);
        if (change.level != view.level || rows.store.parent(change.row) != m_parent)
            continue;
        // A row counts once: as it was before its first change since, as it is after its last.
        if (change.previousEntry < m_logLength) {
            // A row inserted since was not in the total, so there is nothing to take out.
            const bool wasShown = change.kind != ChangeKind::Insert;
            const DataStore::RowValues before = change.kind == ChangeKind::Modify
                                                    ? data.valuesBefore(e)
                                                    : DataStore::RowValues{&rows.store, change.row};
            if (wasShown && !m_folded->remove(FoldedAggregateUnit::rowReader(m_columns, *before.store, before.row)))
                return false;
        }
        // For a row changed from 5 to 7 to 9, the first entry removes 5 and the last adds 9; the 7
        // is never counted.
        if (rows.latestEntry(change.row) == e && data.isLive(view.level, change.row))
            m_folded->add(FoldedAggregateUnit::rowReader(m_columns, rows.store, change.row));
    }
    return true;
}

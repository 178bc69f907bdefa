// The change log of a client dataset: counts, deltas, undo, save points and
// the reconciliation of an apply's results.
#include "midas/ClientDataSet.h"

#include "packet/ApplyResult.h"
#include "midas/DataSetErrors.h"
#include "packet/PacketCodec.h"

#include <unordered_set>

int TClientDataSet::ChangeCount() const { return m_data ? m_data->log().changeCount() : 0; }

BuiltDelta TClientDataSet::DeltaPacket() const
{
    checkActive();
    m_lastDelta = BuildDelta(*m_data);
    return *m_lastDelta;
}

// Encoded from the delta kept for the reconcile: a large save's rows are not copied once more.
Variant TClientDataSet::Delta() const
{
    checkActive();
    m_lastDelta = BuildDelta(*m_data);
    return Variant(encodePacket(m_lastDelta->packet));
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    if (!Active())
        return usUnmodified;
    if (m_state == dsInsert)
        return usInserted;
    const RowId row = m_state == dsEdit ? m_editedRow : currentRow();
    return row == DataStore::NoRow ? usUnmodified : m_data->updateStatus(m_level, row);
}

void TClientDataSet::cancelEditing()
{
    for (TClientDataSet* nested : nestedDataSets())
        nested->cancelEditing();
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
}

void TClientDataSet::afterChangeLogMoved()
{
    TClientDataSet* top = this;
    while (top->m_dataSetField && !top->m_isClone)
        top = top->m_dataSetField->DataSet();
    // A view follows what changed under it (its level's generation says
    // what), so a merge, which changes no row, keeps every view as it is.
    std::function<void(TClientDataSet*)> refresh = [&](TClientDataSet* dataSet) {
        dataSet->ensureView();
        // A master still being edited (a detail stepped its log) keeps writing to its edit buffer.
        if (dataSet->m_state != dsEdit && dataSet->m_state != dsInsert)
            dataSet->m_recordRow = dataSet->currentRowInView();
        dataSet->computeCalcFields();
        dataSet->dataEvent(TDataEvent::DataSetChange);
        for (TClientDataSet* nested : dataSet->nestedDataSets())
            refresh(nested);
    };
    refresh(top);
}

void TClientDataSet::MergeChangeLog()
{
    checkActive();
    CheckBrowseMode();
    m_data->mergeAll();
    m_lastDelta.reset();
    afterChangeLogMoved();
}

void TClientDataSet::CancelUpdates()
{
    checkActive();
    cancelEditing();
    m_data->rollBackTo(0);
    m_lastDelta.reset();
    afterChangeLogMoved();
}

void TClientDataSet::RevertRecord()
{
    checkActive();
    cancelEditing();
    const RowId row = currentRow();
    if (row == DataStore::NoRow)
        return;
    m_data->revertRow(m_level, row);
    afterChangeLogMoved();
}

bool TClientDataSet::UndoLastChange(bool followChange)
{
    checkActive();
    cancelEditing();
    const ChangeLog& log = m_data->log();
    int last = log.length() - 1;
    while (last >= log.firstHeld() && log.at(last).voided)
        --last;
    if (last < log.firstHeld())
        return false;
    const ChangeEntry undone = log.at(last);
    m_data->undoLastChange();
    afterChangeLogMoved();
    if (followChange && undone.level == m_level && m_data->isLive(m_level, undone.row))
        positionOnRow(undone.row);
    return true;
}

int TClientDataSet::SavePoint() const { return m_data ? m_data->log().length() : 0; }

void TClientDataSet::SetSavePoint(int savePoint)
{
    checkActive();
    if (savePoint < 0)
        RaiseDataSetError(QStringLiteral("El punto de guardado %1 no es válido").arg(savePoint));
    // Datasets nested in one master share its log: rolling one back may already
    // have taken the log below another's later save point, which then has nothing to undo.
    cancelEditing();
    m_data->rollBackTo(savePoint);
    afterChangeLogMoved();
}

bool TClientDataSet::positionOnRow(RowId row)
{
    if (m_dataSetField && !m_isClone) {
        TClientDataSet* master = m_dataSetField->DataSet();
        const RowId parent = recordStore().parent(row);
        if (parent == DataStore::NoRow || !master->positionOnRow(parent))
            return false;
    }
    const int position = positionOf(TBookmark{row});
    if (position < 0)
        return false;
    if (m_position != position)
        setPosition(position);
    return true;
}

TClientDataSet* TClientDataSet::dataSetForLevel(int level)
{
    if (m_level == level)
        return this;
    for (TClientDataSet* nested : nestedDataSets()) {
        if (TClientDataSet* found = nested->dataSetForLevel(level))
            return found;
    }
    return nullptr;
}

bool TClientDataSet::Reconcile(const Variant& results)
{
    checkActive();
    const ApplyResult result = ApplyResult::fromVariant(results);
    if (!m_lastDelta) {
        if (!result.isClean())
            RaiseDataSetError(QStringLiteral("No hay cambios enviados al servidor que conciliar"));
        MergeChangeLog();
        return true;
    }
    // Every reference is checked before anything changes. The server names
    // the delta's levels; from here on a level is the store's.
    const BuiltDelta* delta = &*m_lastDelta;
    auto rowOf = [&delta](int level, int ordinal) {
        const auto& rows = delta->sourceRows;
        if (level < 0 || level >= int(rows.size()) || ordinal < 0 || ordinal >= int(rows[size_t(level)].size()))
            RaiseDataSetError(QStringLiteral("La respuesta del servidor nombra un registro que no se le envió"));
        return rows[size_t(level)][size_t(ordinal)];
    };
    for (const ApplyError& error : result.errors)
        rowOf(error.level, error.ordinal);
    for (const AppliedRowValues& row : result.changedValues)
        rowOf(row.level, row.ordinal);
    // Taken, not copied: a reconcile handler may touch the dataset, and a delta reconciles once.
    const BuiltDelta sent = std::move(*m_lastDelta);
    m_lastDelta.reset();
    delta = &sent;
    struct StoreRow
    {
        int level;
        RowId row;
    };
    auto storeRowOf = [&](int level, int ordinal) { return StoreRow{sent.storeLevels[size_t(level)], rowOf(level, ordinal)}; };

    cancelEditing();
    std::vector<std::unordered_set<RowId>> rejected(size_t(m_data->levelCount()));
    for (const ApplyError& error : result.errors) {
        const StoreRow at = storeRowOf(error.level, error.ordinal);
        rejected[size_t(at.level)].insert(at.row);
    }

    // Every applied row names the same few columns (its new key, a link).
    std::vector<std::vector<std::pair<QString, int>>> columns(size_t(m_data->levelCount()));
    auto columnOf = [&](int level, const QString& name) {
        for (const auto& [known, column] : columns[size_t(level)])
            if (known == name)
                return column;
        const int column = m_data->store(level).indexOf(name);
        columns[size_t(level)].emplace_back(name, column);
        return column;
    };
    if (!result.rolledBack) {
        for (const AppliedRowValues& changed : result.changedValues) {
            const auto [level, row] = storeRowOf(changed.level, changed.ordinal);
            if (rejected[size_t(level)].count(row))
                continue;
            RecordStore& store = m_data->store(level);
            for (const auto& [name, value] : changed.values) {
                const int column = columnOf(level, name);
                if (column >= 0)
                    store.setValue(row, column, value);
            }
            m_data->rowValuesChanged(level, row);
        }
        for (size_t sentLevel = 0; sentLevel < sent.sourceRows.size(); ++sentLevel) {
            const int level = sent.storeLevels[sentLevel];
            for (RowId row : sent.sourceRows[sentLevel]) {
                if (!rejected[size_t(level)].count(row))
                    m_data->mergeRow(level, row, sent.logLength);
            }
        }
        m_data->mergeRowsThatNeverTravel(sent.logLength);
        m_data->purgeDeadRows();
    }

    bool aborted = false;
    for (const ApplyError& error : result.errors) {
        const auto [level, row] = storeRowOf(error.level, error.ordinal);
        TReconcileAction action = raSkip;
        if (!aborted && OnReconcileError) {
            TClientDataSet* target = dataSetForLevel(level);
            if (!target)
                target = this;
            else if (m_data->isLive(level, row))
                target->positionOnRow(row);
            const quint8 state = sent.packet.levels[error.level].rowStates[size_t(error.ordinal)];
            const TUpdateKind kind = state == rsInserted ? ukInsert : state == rsDeleted ? ukDelete : ukModify;
            OnReconcileError(*target, EReconcileError(error), kind, action);
        }
        switch (action) {
        case raSkip:
        case raCorrect:
            break; // stays pending, with whatever the handler corrected
        case raAbort:
            aborted = true;
            break;
        case raMerge:
            if (!result.rolledBack)
                m_data->mergeRow(level, row, sent.logLength);
            break;
        case raCancel:
        case raRefresh:
            m_data->revertRow(level, row);
            break;
        }
    }
    m_lastDelta.reset(); // a delta reconciles once
    m_data->reclaim();
    afterChangeLogMoved();
    return ChangeCount() == 0;
}

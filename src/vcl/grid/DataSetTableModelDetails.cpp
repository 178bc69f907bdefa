// The detail level of a grid: rows of a second dataset under their master row.
#include "vcl/grid/DataSetTableModel.h"

#include "midas/Field.h"
#include "vcl/grid/GridCaptions.h"

#include <QFont>

// Expansion is remembered by key text, so it is dropped here: the old keys may mean nothing under
// the new key fields. The key index is then rebuilt by detailChanged(), called directly when the
// source is already the linked one.
void DataSetTableModel::SetDetailLevel(TDataSource* detailSource, const QString& masterKeyField,
                                       const QString& detailKeyField, const QList<GridColumn>& detailColumns)
{
    if (!m_detailLink)
        m_detailLink = std::make_unique<GridDetailLink>([this] { detailChanged(); });
    // detailChanged() reads these three, so they are set before either branch below can lead to
    // it.
    m_masterKeyField = masterKeyField;
    m_detailKeyField = detailKeyField;
    m_detailColumns = detailColumns;
    m_expandedKeys.clear();
    if (m_detailLink->DataSource() == detailSource)
        detailChanged();
    else
        m_detailLink->SetDataSource(detailSource);
}

// Reads the detail dataset once and indexes its positions by key text: keys A, B, A give A the
// positions 0 and 2, and B the position 1. m_expandedKeys is left alone, so a master row stays
// expanded when its details are read again.
void DataSetTableModel::detailChanged()
{
    m_detailsByKey.clear();
    TClientDataSet* detail = m_detailLink ? m_detailLink->DataSet() : nullptr;
    m_detailFields = BindGridColumns(detail, m_detailColumns);
    if (detail && m_detailLink->Active()) {
        if (TField* key = detail->FindField(m_detailKeyField)) {
            const int count = detail->RecordCount();
            for (int position = 0; position < count; ++position) {
                detail->withRecord(position, [&] {
                    // A detail row with a null key is left out of the index and so appears under
                    // no master row.
                    if (!key->IsNull())
                        m_detailsByKey[key->AsString()].push_back(position);
                });
            }
        }
    }
    // The details can change while the master is closed; then only the index is renewed.
    if (Active())
        followRowChanges();
    announceRowMarks();
}

void DataSetTableModel::announceRowMarks()
{
    // The marks are header texts: the header sizes itself to them.
    if (m_rowCount > 0)
        emit headerDataChanged(Qt::Vertical, 0, m_rowCount - 1);
}

// Master and detail keys meet as text, through AsString() on both sides. A group row's position of
// -1 gives an empty key, as do a null value and a missing field.
QString DataSetTableModel::masterKeyAt(int position) const
{
    TClientDataSet* dataSet = DataSet();
    TField* key = dataSet && Active() ? dataSet->FindField(m_masterKeyField) : nullptr;
    if (!key || position < 0 || position >= dataSet->RecordCount())
        return {};
    return dataSet->withRecord(position, [key] { return key->IsNull() ? QString() : key->AsString(); });
}

// Walks the master in position order, so the entries come out ascending by position. Master rows
// sharing an expanded key each get the same detail positions.
std::vector<GridDetailRows> DataSetTableModel::readDetails() const
{
    std::vector<GridDetailRows> details;
    if (m_expandedKeys.isEmpty() || m_detailsByKey.isEmpty() || !Active())
        return details;
    const int count = DataSet()->RecordCount();
    for (int position = 0; position < count; ++position) {
        const QString key = masterKeyAt(position);
        if (!m_expandedKeys.contains(key))
            continue;
        // A key can stay expanded after its last detail row is gone; such a row adds no entry.
        const auto found = m_detailsByKey.constFind(key);
        if (found != m_detailsByKey.constEnd())
            details.push_back({position, found.value()});
    }
    return details;
}

bool DataSetTableModel::CanExpand(int row) const
{
    const int position = m_rowMap.PositionAt(row);
    return position >= 0 && m_detailsByKey.contains(masterKeyAt(position));
}

// CanExpand() is asked too, because a remembered key without details must read as collapsed.
bool DataSetTableModel::Expanded(int row) const
{
    const int position = m_rowMap.PositionAt(row);
    return position >= 0 && CanExpand(row) && m_expandedKeys.contains(masterKeyAt(position));
}

// The key is what expands, so every master row with the same key opens or closes along with this
// one.
void DataSetTableModel::SetExpanded(int row, bool expanded)
{
    if (!CanExpand(row) || Expanded(row) == expanded)
        return;
    const QString key = masterKeyAt(m_rowMap.PositionAt(row));
    if (expanded)
        m_expandedKeys.insert(key);
    else
        m_expandedKeys.remove(key);
    followRowChanges();
    announceRowMarks();
}

void DataSetTableModel::ExpandAll(bool expanded)
{
    m_expandedKeys.clear();
    if (expanded) {
        // This may take in keys no master row has; they do no harm, as readDetails() starts from
        // the master rows.
        for (auto key = m_detailsByKey.constBegin(); key != m_detailsByKey.constEnd(); ++key)
            m_expandedKeys.insert(key.key());
    }
    if (Active())
        followRowChanges();
    announceRowMarks();
}

QVariant DataSetTableModel::detailData(const GridInsertedRow& row, int column, int role) const
{
    // The grid can be wider than the detail level: with three detail columns, column 3 and those
    // after it stay empty.
    if (column >= m_detailColumns.size())
        return {};
    const GridColumn& detailColumn = m_detailColumns[column];
    TField* field = m_detailFields[size_t(column)];
    // Answered before the caption row is told apart, so a caption lines up with the values below
    // it.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(GridColumnAlignment(detailColumn, field) | Qt::AlignVCenter);
    if (row.detail < 0) {
        // The caption row of the detail level.
        switch (role) {
        case Qt::DisplayRole:
            return !detailColumn.caption.isEmpty() ? detailColumn.caption
                                                   : GridFieldCaption(field, detailColumn.fieldName);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default:
            return {};
        }
    }
    TClientDataSet* detail = m_detailLink ? m_detailLink->DataSet() : nullptr;
    // The row may have been placed before the detail dataset shrank: with 5 records left, position
    // 5 is already past the end.
    if (!detail || !m_detailLink->Active() || detail->ControlsDisabled() || row.detail >= detail->RecordCount())
        return {};
    // Views call this while painting, and Qt does not support exceptions passing through its event
    // handling, so a failed read shows an empty cell.
    try {
        return ReadGridRow(*detail, row.detail, m_detailColumns, m_detailFields, {}).cellData(detailColumn, column, role);
    } catch (...) {
        return {};
    }
}

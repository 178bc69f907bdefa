#include "DataSetTableModel.h"

#include "DataSetErrors.h"
#include "ExceptionHandler.h"
#include "Field.h"

#include <QFont>
#include <QMetaObject>

#include <algorithm>
#include <exception>

namespace DataSetTableModelUnit {

// Rows whose display is kept between paints; a screen shows far fewer.
constexpr int CachedRowLimit = 512;

// Rows a view is given at first; more as it scrolls towards them (the view's
// headers keep a record per row, so a million rows at once would make the
// first paint pay for every row).
constexpr int FirstRowsShown = 1024;

// Beyond this many rows to find again, one pass over the rows beats a search per row.
constexpr int RowsFoundOneByOne = 64;

// The two names the grid's own sort index takes in turn: the new one is built
// before the old one is dropped, so the dataset builds exactly one index.
const QString SortIndexNames[2] = {QStringLiteral("grdSortA"), QStringLiteral("grdSortB")};

} // namespace DataSetTableModelUnit

// The model's end of its detail level's source.
class DataSetTableModel::DetailLink : public TDataLink
{
public:
    explicit DetailLink(DataSetTableModel& model) : m_model(model) {}

protected:
    void ActiveChanged() override { m_model.detailChanged(); }
    void DataSetChanged() override { m_model.detailChanged(); }
    void RecordChanged(TField*) override { m_model.detailChanged(); }

private:
    DataSetTableModel& m_model;
};

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetTableModel::~DataSetTableModel() = default;

void DataSetTableModel::SetDataSource(TDataSource* source)
{
    // Linking another source reports ActiveChanged, which reads it.
    TDataLink::SetDataSource(source);
}

void DataSetTableModel::SetColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    forgetCachedRows();
    endResetModel();
}

void DataSetTableModel::CreateAllItems()
{
    TClientDataSet* dataSet = DataSet();
    SetColumns(dataSet && dataSet->Active() ? GridColumnsOfFields(*dataSet) : QList<GridColumn>());
}

int DataSetTableModel::ColumnOfField(const QString& fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TField* DataSetTableModel::FieldOf(int column) const
{
    if (column < 0 || size_t(column) >= m_fieldIndexes.size() || m_fieldIndexes[size_t(column)] < 0)
        return nullptr;
    TClientDataSet* dataSet = DataSet();
    return dataSet ? dataSet->Fields(m_fieldIndexes[size_t(column)]) : nullptr;
}

void DataSetTableModel::SetCellStyle(CellStyleEvent event)
{
    m_cellStyle = std::move(event);
    forgetCachedRows();
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

int DataSetTableModel::CurrentRow() const { return m_currentRow; }

int DataSetTableModel::PositionOfRow(int row) const { return m_rowMap.PositionAt(row); }

void DataSetTableModel::SetCurrentRow(int row)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !Active() || row < 0 || row >= m_rowCount)
        return;
    // A group row stands for its first data row.
    const GridGroupRow* group = m_rowMap.GroupAt(row);
    const int position = group ? group->start : m_rowMap.PositionAt(row);
    if (position < 0 || position >= dataSet->RecordCount() || position == dataSet->RecNo() - 1)
        return;
    dataSet->SetRecNo(position + 1);
}

TBookmark DataSetTableModel::BookmarkAt(int row)
{
    const int position = m_rowMap.PositionAt(row);
    TClientDataSet* dataSet = DataSet();
    if (position < 0 || !dataSet || !Active())
        return {};
    if (position == dataSet->RecNo() - 1)
        return dataSet->GetBookmark();
    return m_locator.BookmarkAt(position);
}

TField* DataSetTableModel::orderableField(const QString& fieldName) const
{
    TField* field = DataSet()->FieldByName(fieldName);
    if (!field->IsStored())
        RaiseDataSetError(QStringLiteral("No se puede ordenar ni agrupar por el campo '%1'").arg(field->DisplayLabel()));
    return field;
}

void DataSetTableModel::SortByColumn(int column, Qt::SortOrder order)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    QString sortField;
    if (column >= 0) {
        TField* field = FieldOf(column);
        if (!field)
            return;
        sortField = orderableField(field->FieldName())->FieldName();
    }
    applyOrder(m_groupFields, sortField, order);
    m_sortColumn = sortField.isEmpty() ? -1 : column;
    m_sortOrder = order;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataSetTableModel::SetGroupFields(const QStringList& fieldNames)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active()) {
        m_groupFields = fieldNames;
        return;
    }
    QStringList groups;
    for (const QString& name : fieldNames)
        groups.append(orderableField(name)->FieldName());
    TField* sortField = m_sortColumn >= 0 ? FieldOf(m_sortColumn) : nullptr;
    const QStringList previous = m_groupFields;
    m_groupFields = groups;
    try {
        applyOrder(groups, sortField ? sortField->FieldName() : QString(), m_sortOrder);
    } catch (...) {
        m_groupFields = previous;
        throw;
    }
    // Taking the grouping off an order that stays gives no change of the dataset.
    followRowChanges();
}

void DataSetTableModel::GroupByColumn(int column)
{
    TField* field = FieldOf(column);
    if (!field || m_groupFields.contains(field->FieldName(), Qt::CaseInsensitive))
        return;
    SetGroupFields(m_groupFields + QStringList{field->FieldName()});
}

void DataSetTableModel::SetFilterCriteria(const QList<GridFilterCriterion>& criteria)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet)
        return;
    for (const GridFilterCriterion& criterion : criteria)
        dataSet->FieldByName(criterion.fieldName);
    if (m_filterCriteria.isEmpty()) {
        m_ownFilter = dataSet->Filter();
        m_ownFiltered = dataSet->Filtered();
    }
    if (criteria.isEmpty()) {
        dataSet->SetFilter(m_ownFilter);
        dataSet->SetFiltered(m_ownFiltered);
        m_filterCriteria.clear();
        return;
    }
    QString filter = GridFilterText(criteria);
    if (m_ownFiltered && !m_ownFilter.trimmed().isEmpty())
        filter = QStringLiteral("(%1) AND (%2)").arg(m_ownFilter, filter);
    // A filter the dataset cannot read raises before anything changes.
    dataSet->SetFilter(filter);
    m_filterCriteria = criteria;
    dataSet->SetFiltered(true);
}

void DataSetTableModel::applyOrder(const QStringList& groupFields, const QString& sortField, Qt::SortOrder order)
{
    TClientDataSet* dataSet = DataSet();
    QStringList fields = groupFields;
    if (!sortField.isEmpty() && !fields.contains(sortField, Qt::CaseInsensitive))
        fields.append(sortField);
    const QString previous = m_sortIndexName;
    if (fields.isEmpty()) {
        if (!previous.isEmpty()) {
            m_sortIndexName.clear();
            dataSet->DeleteIndex(previous);
        }
        return;
    }
    const QString next = previous == DataSetTableModelUnit::SortIndexNames[0] ? DataSetTableModelUnit::SortIndexNames[1]
                                                                              : DataSetTableModelUnit::SortIndexNames[0];
    if (dataSet->IndexNames().contains(next, Qt::CaseInsensitive))
        dataSet->DeleteIndex(next);
    dataSet->AddIndex(next, fields.join(QLatin1Char(';')), 0,
                      order == Qt::DescendingOrder && !sortField.isEmpty() ? sortField : QString());
    m_sortIndexName = next;
    try {
        dataSet->SetIndexName(next);
    } catch (...) {
        m_sortIndexName = previous;
        dataSet->DeleteIndex(next);
        throw;
    }
    if (!previous.isEmpty())
        dataSet->DeleteIndex(previous);
}

void DataSetTableModel::sort(int column, Qt::SortOrder order)
{
    try {
        SortByColumn(column, order);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// ---------------------------------------------------------------- reading

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool DataSetTableModel::validIndex(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < m_rowCount && index.column() < columnCount();
}

int DataSetTableModel::dataSetRowCount() const
{
    const TClientDataSet* dataSet = DataSet();
    return (dataSet && Active()) ? dataSet->RecordCount() : 0;
}

std::vector<TField*> DataSetTableModel::columnFields() const
{
    std::vector<TField*> fields;
    fields.reserve(size_t(m_columns.size()));
    for (int c = 0; c < m_columns.size(); ++c)
        fields.push_back(FieldOf(c));
    return fields;
}

const GridRowDisplay* DataSetTableModel::cachedRow(int row) const
{
    const auto found = m_rowCache.constFind(row);
    if (found != m_rowCache.constEnd())
        return &found.value();
    TClientDataSet* dataSet = DataSet();
    // While controls are disabled the dataset may be anywhere (a loop that
    // filters or moves it): the view keeps what it showed.
    if (!dataSet || !Active() || dataSet->ControlsDisabled() || row >= dataSet->RecordCount())
        return nullptr;
    if (m_rowCache.size() >= DataSetTableModelUnit::CachedRowLimit)
        m_rowCache.clear();
    return &m_rowCache.insert(row, ReadGridRow(*dataSet, row, m_columns, columnFields(), m_cellStyle)).value();
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!validIndex(index))
        return {};
    const int column = index.column();
    const int position = m_rowMap.PositionAt(index.row());
    if (position < 0) {
        const GridInsertedRow* inserted = m_rowMap.InsertedAt(index.row());
        if (inserted->group >= 0)
            return groupData(m_rowMap.Groups()[size_t(inserted->group)], column, role);
        return detailData(*inserted, column, role);
    }
    try {
        switch (role) {
        case Qt::EditRole: {
            TField* field = FieldOf(column);
            TClientDataSet* dataSet = DataSet();
            if (!field || dataSet->ControlsDisabled() || position >= dataSetRowCount())
                return {};
            return dataSet->withRecord(position, [field] { return field->Text(); });
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ColumnAlignment(column) | Qt::AlignVCenter);
        case Qt::DisplayRole:
        case Qt::CheckStateRole:
        case Qt::FontRole:
        case Qt::ForegroundRole:
        case Qt::BackgroundRole: {
            const GridRowDisplay* row = cachedRow(position);
            return row ? row->cellData(m_columns[column], column, role) : QVariant();
        }
        default:
            return {};
        }
    } catch (...) {
        // A calculated field or a style handler that fails leaves the cell empty;
        // raising through a paint would break the painter.
        return {};
    }
}

QVariant DataSetTableModel::groupData(const GridGroupRow& group, int column, int role) const
{
    if (column != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString(group.level * 4, QLatin1Char(' ')) + group.text;
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QString DataSetTableModel::columnCaption(int column) const
{
    const GridColumn& definition = m_columns[column];
    if (!definition.caption.isEmpty())
        return definition.caption;
    if (TField* field = FieldOf(column))
        return field->DisplayLabel();
    return definition.fieldName;
}

Qt::Alignment DataSetTableModel::ColumnAlignment(int column) const
{
    return GridColumnAlignment(m_columns[column], FieldOf(column));
}

bool DataSetTableModel::columnEditable(int column) const
{
    TField* field = FieldOf(column);
    const TClientDataSet* dataSet = DataSet();
    return m_columns[column].editable && field && !field->ReadOnly() && field->FieldKind() == fkData &&
           dataSet && dataSet->CanModify();
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Rows with a detail level carry their expand mark.
        if (role != Qt::DisplayRole || m_detailsByKey.isEmpty() || section < 0 || section >= m_rowCount)
            return {};
        try {
            if (!CanExpand(section))
                return {};
            return Expanded(section) ? QStringLiteral("−") : QStringLiteral("+");
        } catch (...) {
            return {};
        }
    }
    if (section < 0 || section >= columnCount())
        return {};
    try {
        if (role == Qt::DisplayRole)
            return columnCaption(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(ColumnAlignment(section) | Qt::AlignVCenter);
    } catch (...) {
        return {};
    }
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const
{
    if (!validIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_rowMap.PositionAt(index.row()) >= 0 && columnEditable(index.column())) {
        // A check column changes with a click, never through a text editor.
        result |= m_columns[index.column()].checkColumn ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return result;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validIndex(index) || m_rowMap.PositionAt(index.row()) < 0 || !columnEditable(index.column()))
        return false;
    const bool checking = role == Qt::CheckStateRole && m_columns[index.column()].checkColumn;
    if (role != Qt::EditRole && !checking)
        return false;
    try {
        TClientDataSet* dataSet = DataSet();
        SetCurrentRow(index.row());
        TField* field = FieldOf(index.column());
        dataSet->Edit();
        if (checking)
            field->SetAsString(value.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N"));
        else
            field->SetText(value.toString());
        return true;
    } catch (...) {
        // The field keeps its value; the clerk reads why in Spanish.
        HandleException(std::current_exception());
        return false;
    }
}

// ---------------------------------------------------------------- following the dataset

void DataSetTableModel::forgetCachedRows() { m_rowCache.clear(); }

void DataSetTableModel::resolveFields()
{
    m_fieldIndexes.assign(size_t(m_columns.size()), -1);
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (TField* field = dataSet->FindField(m_columns[c].fieldName))
            m_fieldIndexes[size_t(c)] = field->Index();
    }
}

void DataSetTableModel::buildRowMap()
{
    m_rowMap.SetGroups(readGroups());
    m_rowMap.SetDetails(readDetails());
}

// ---------------------------------------------------------------- detail level

void DataSetTableModel::SetDetailLevel(TDataSource* detailSource, const QString& masterKeyField,
                                       const QString& detailKeyField, const QList<GridColumn>& detailColumns)
{
    if (!m_detailLink)
        m_detailLink = std::make_unique<DetailLink>(*this);
    m_masterKeyField = masterKeyField;
    m_detailKeyField = detailKeyField;
    m_detailColumns = detailColumns;
    m_expandedKeys.clear();
    if (m_detailLink->DataSource() == detailSource)
        detailChanged();
    else
        m_detailLink->SetDataSource(detailSource);
}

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
                    if (!key->IsNull())
                        m_detailsByKey[key->AsString()].push_back(position);
                });
            }
        }
    }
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

QString DataSetTableModel::masterKeyAt(int position) const
{
    TClientDataSet* dataSet = DataSet();
    TField* key = dataSet && Active() ? dataSet->FindField(m_masterKeyField) : nullptr;
    if (!key || position < 0 || position >= dataSet->RecordCount())
        return {};
    return dataSet->withRecord(position, [key] { return key->IsNull() ? QString() : key->AsString(); });
}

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

bool DataSetTableModel::Expanded(int row) const
{
    const int position = m_rowMap.PositionAt(row);
    return position >= 0 && CanExpand(row) && m_expandedKeys.contains(masterKeyAt(position));
}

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
        for (auto key = m_detailsByKey.constBegin(); key != m_detailsByKey.constEnd(); ++key)
            m_expandedKeys.insert(key.key());
    }
    if (Active())
        followRowChanges();
    announceRowMarks();
}

QVariant DataSetTableModel::detailData(const GridInsertedRow& row, int column, int role) const
{
    if (column >= m_detailColumns.size())
        return {};
    const GridColumn& detailColumn = m_detailColumns[column];
    TField* field = m_detailFields[size_t(column)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(GridColumnAlignment(detailColumn, field) | Qt::AlignVCenter);
    if (row.detail < 0) {
        // The caption row of the detail level.
        switch (role) {
        case Qt::DisplayRole:
            return !detailColumn.caption.isEmpty() ? detailColumn.caption
                   : field                        ? field->DisplayLabel()
                                                  : detailColumn.fieldName;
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
    if (!detail || !m_detailLink->Active() || detail->ControlsDisabled() || row.detail >= detail->RecordCount())
        return {};
    try {
        return ReadGridRow(*detail, row.detail, m_detailColumns, m_detailFields, {}).cellData(detailColumn, column, role);
    } catch (...) {
        return {};
    }
}

std::vector<GridGroupRow> DataSetTableModel::readGroups() const
{
    TClientDataSet* dataSet = DataSet();
    if (m_groupFields.isEmpty() || !dataSet || !Active())
        return {};
    std::vector<int> fieldIndexes;
    std::vector<QString> captions;
    for (const QString& name : m_groupFields) {
        TField* field = dataSet->FindField(name);
        if (!field)
            continue;
        fieldIndexes.push_back(field->Index());
        const int column = ColumnOfField(name);
        captions.push_back(column >= 0 ? columnCaption(column) : field->DisplayLabel());
    }
    std::vector<GridGroupRow> groups = BuildGridGroups(*dataSet, fieldIndexes, captions);
    addGroupSummaries(groups);
    return groups;
}

void DataSetTableModel::addGroupSummaries(std::vector<GridGroupRow>& groups) const
{
    TClientDataSet* dataSet = DataSet();
    for (GridGroupRow& group : groups) {
        QStringList summaries;
        std::vector<int> rows;
        for (int c = 0; c < m_columns.size(); ++c) {
            const TcxSummaryKind kind = m_columns[c].groupSummary;
            TField* field = FieldOf(c);
            if (kind == TcxSummaryKind::skNone || !field || !SummaryKindAllowed(field->DataType(), kind))
                continue;
            if (rows.empty()) {
                for (int position = group.start; position <= group.end; ++position)
                    rows.push_back(position);
            }
            const Variant value = ComputeSummary(*dataSet, *field, kind, (m_summaryOptions & soNullIgnore) != 0, &rows);
            summaries.append(QStringLiteral("%1 %2 = %3")
                                 .arg(SummaryKindCaption(kind), columnCaption(c), SummaryText(*field, kind, value)));
        }
        if (!summaries.isEmpty())
            group.text += QStringLiteral("  (") + summaries.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
}

void DataSetTableModel::SetSummaryOptions(TcxSummaryOptions options)
{
    m_summaryOptions = options;
    if (!m_groupFields.isEmpty())
        followRowChanges();
}

void DataSetTableModel::SetGroupSummary(int column, TcxSummaryKind kind)
{
    if (TField* field = FieldOf(column); field && !SummaryKindAllowed(field->DataType(), kind))
        RaiseDataSetError(QStringLiteral("El campo '%1' no admite ese resumen").arg(field->DisplayLabel()));
    m_columns[column].groupSummary = kind;
    if (!m_groupFields.isEmpty())
        followRowChanges();
}

void DataSetTableModel::resetFromDataSet()
{
    beginResetModel();
    if (DataSet() != m_orderedDataSet) {
        // Another dataset: the order and groups set on the previous one are not its.
        m_orderedDataSet = DataSet();
        m_sortColumn = -1;
        m_sortIndexName.clear();
        m_groupFields.clear();
        m_filterCriteria.clear();
    }
    m_locator.SetDataSet(DataSet());
    resolveFields();
    forgetCachedRows();
    m_persistentRows.clear();
    buildRowMap();
    m_rowLimit = DataSetTableModelUnit::FirstRowsShown;
    m_dataSetRows = dataSetRowCount();
    const int currentPosition = Active() && m_dataSetRows > 0 ? DataSet()->RecNo() - 1 : -1;
    m_shownPositions = rowsToShow(currentPosition);
    m_rowCount = m_rowMap.RowCount(m_shownPositions);
    m_currentRow = m_rowMap.RowOf(currentPosition);
    endResetModel();
    emit currentRowChanged(m_currentRow);
}

void DataSetTableModel::ActiveChanged() { resetFromDataSet(); }

void DataSetTableModel::LayoutChanged()
{
    // Fields may have come or gone.
    resetFromDataSet();
}

void DataSetTableModel::SetHeldRows(std::function<std::vector<int>()> heldRows)
{
    m_heldRows = std::move(heldRows);
}

void DataSetTableModel::RememberPersistentRows()
{
    m_persistentRows.clear();
    const auto remember = [this](int row) {
        if (row >= 0 && row < m_rowCount && !m_persistentRows.contains(row))
            m_persistentRows.insert(row, BookmarkAt(row));
    };
    const QModelIndexList held = persistentIndexList();
    for (const QModelIndex& index : held)
        remember(index.row());
    if (m_heldRows) {
        for (int row : m_heldRows())
            remember(row);
    }
}

void DataSetTableModel::DataSetChanged() { followRowChanges(); }

int DataSetTableModel::rowsToShow(int positionToReach)
{
    // Group rows and detail levels need every row read: the grid shows them all.
    if (m_rowMap.HasInsertedRows())
        return m_dataSetRows;
    if (positionToReach >= m_rowLimit)
        m_rowLimit = std::max(positionToReach + 1, m_rowLimit * 2);
    return std::min(m_dataSetRows, m_rowLimit);
}

void DataSetTableModel::showPositions(int positions)
{
    const int count = m_rowMap.RowCount(positions);
    if (count <= m_rowCount)
        return;
    beginInsertRows({}, m_rowCount, count - 1);
    m_shownPositions = positions;
    m_rowCount = count;
    endInsertRows();
}

bool DataSetTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_shownPositions < m_dataSetRows;
}

void DataSetTableModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_fetchPending)
        return;
    // Views ask while they handle another change of this model: the rows
    // come once that change is over.
    m_fetchPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fetchPending = false;
            if (m_shownPositions < m_dataSetRows)
                showPositions(rowsToShow(m_shownPositions));
        },
        Qt::QueuedConnection);
}

void DataSetTableModel::followRowChanges()
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !Active()) {
        resetFromDataSet();
        return;
    }
    m_locator.Invalidate();
    forgetCachedRows();
    m_dataSetRows = dataSet->RecordCount();
    // The rows are read anew from here on, before any signal: views that
    // look at rows while the change is announced see the dataset as it is.
    buildRowMap();

    // Where each held row went: the current row by the cursor, the others
    // through the locator, all of them in one pass when there are many.
    const TBookmark current = dataSet->GetBookmark();
    const int currentPosition = dataSet->RecNo() - 1;
    QHash<DataStore::RowId, int> positions;
    if (m_persistentRows.size() > DataSetTableModelUnit::RowsFoundOneByOne) {
        for (int position = 0; position < m_dataSetRows; ++position)
            positions.insert(m_locator.BookmarkAt(position).row, position);
    }
    QHash<int, int> newPositions;
    int lastPositionHeld = currentPosition;
    for (auto held = m_persistentRows.constBegin(); held != m_persistentRows.constEnd(); ++held) {
        int position = -1;
        if (held->isValid()) {
            if (*held == current)
                position = currentPosition;
            else if (!positions.isEmpty())
                position = positions.value(held->row, -1);
            else
                position = m_locator.PositionOf(*held);
        }
        newPositions.insert(held.key(), position);
        lastPositionHeld = std::max(lastPositionHeld, position);
    }

    const int oldCount = m_rowCount;
    const int shownPositions = rowsToShow(lastPositionHeld);
    const int newCount = m_rowMap.RowCount(shownPositions);
    if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        m_rowCount = newCount;
        endInsertRows();
    }
    m_shownPositions = shownPositions;

    emit layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex& index : held) {
        // A row not taken note of cannot be found again: it is let go.
        const int row = m_rowMap.RowOf(newPositions.value(index.row(), -1));
        moved.append(row >= 0 ? createIndex(row, index.column()) : QModelIndex());
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged();

    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        m_rowCount = newCount;
        endRemoveRows();
    }
    m_currentRow = m_dataSetRows > 0 ? m_rowMap.RowOf(currentPosition) : -1;
    RememberPersistentRows();
    emit currentRowChanged(m_currentRow);
}

void DataSetTableModel::RecordChanged(TField* field)
{
    const int row = CurrentRow();
    if (row < 0 || row >= m_rowCount)
        return;
    m_rowCache.remove(m_rowMap.PositionAt(row));
    if (!m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetTableModel::DataSetScrolled(int distance)
{
    TClientDataSet* dataSet = DataSet();
    if (dataSet && dataSet->RecordCount() != m_dataSetRows) {
        // Scrolling fetched another packet of rows.
        followRowChanges();
        return;
    }
    const int position = dataSet && Active() && m_dataSetRows > 0 ? dataSet->RecNo() - 1 : -1;
    showPositions(rowsToShow(position));
    m_currentRow = m_rowMap.RowOf(position);
    emit currentRowChanged(m_currentRow);
}

#include "moc_DataSetTableModel.cpp"

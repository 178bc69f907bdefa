#include "vcl/grid/DataSetTableModel.h"

#include "midas/FieldText.h"
#include "vcl/grid/GridCaptions.h"
#include "vcl/grid/GridRowDisplay.h"

#include "midas/DataSetErrors.h"
#include "vcl/ExceptionHandler.h"
#include "midas/Field.h"

#include <QFont>
#include <QMetaObject>
#include <QScopeGuard>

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

} // namespace DataSetTableModelUnit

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
    // The row being inserted is the cursor's already.
    if (!dataSet || !Active() || row < 0 || row >= m_rowCount || row == m_rowMap.NewRow())
        return;
    // A group row stands for its first data row.
    const GridGroupRow* group = m_rowMap.GroupAt(row);
    const int position = group ? group->start : m_rowMap.PositionAt(row);
    if (position < 0 || position >= dataSet->RecordCount() || position == dataSet->RecNo() - 1)
        return;
    if (dataSet->State() == dsBrowse) {
        dataSet->SetRecNo(position + 1);
        return;
    }
    // Posting the row being inserted or edited may move the rows (an insert
    // before the row chosen, an index): the row chosen is found by its bookmark.
    const TBookmark chosen = m_locator.BookmarkAt(position);
    dataSet->CheckBrowseMode();
    const int landed = dataSet->positionOf(chosen);
    if (landed >= 0)
        dataSet->SetRecNo(landed + 1);
}

int DataSetTableModel::FindPositionStartingWith(int column, const QString& text) const
{
    TClientDataSet* dataSet = DataSet();
    TField* field = FieldOf(column);
    if (!dataSet || !Active() || !field || text.isEmpty() || dataSet->ControlsDisabled())
        return -1;
    const int count = dataSet->RecordCount();
    for (int position = 0; position < count; ++position) {
        if (dataSet->withRecord(position, [&] { return GridCellText(*field).startsWith(text, Qt::CaseInsensitive); }))
            return position;
    }
    return -1;
}

TBookmark DataSetTableModel::BookmarkAt(int row)
{
    const int position = m_rowMap.PositionAt(row);
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !Active())
        return {};
    if (row >= 0 && row == m_rowMap.NewRow())
        return dataSet->InsertedBookmark();
    if (position < 0)
        return {};
    if (position == dataSet->RecNo() - 1)
        return dataSet->GetBookmark();
    return m_locator.BookmarkAt(position);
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

const GridRowDisplay* DataSetTableModel::cachedRow(int position) const
{
    const auto found = m_rowCache.constFind(position);
    if (found != m_rowCache.constEnd())
        return &found.value();
    TClientDataSet* dataSet = DataSet();
    // While controls are disabled the dataset may be anywhere (a loop that
    // filters or moves it): the view keeps what it showed.
    if (!dataSet || !Active() || dataSet->ControlsDisabled() || position >= dataSet->RecordCount())
        return nullptr;
    if (position < 0 && dataSet->State() != dsInsert)
        return nullptr;
    if (m_rowCache.size() >= DataSetTableModelUnit::CachedRowLimit)
        m_rowCache.clear();
    // The row being inserted is the active record, kept under position -1.
    GridRowDisplay display = position < 0 ? ReadGridActiveRow(*dataSet, m_columns, columnFields(), m_cellStyle)
                                          : ReadGridRow(*dataSet, position, m_columns, columnFields(), m_cellStyle);
    return &m_rowCache.insert(position, std::move(display)).value();
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!validIndex(index))
        return {};
    const int column = index.column();
    // -1 on the row being inserted.
    const int position = m_rowMap.PositionAt(index.row());
    if (position < 0) {
        const GridInsertedRow* inserted = m_rowMap.InsertedAt(index.row());
        if (inserted->group >= 0)
            return groupData(m_rowMap.Groups()[size_t(inserted->group)], column, role);
        if (inserted->footer >= 0)
            return groupFooterData(m_rowMap.Groups()[size_t(inserted->footer)], column, role);
        if (!inserted->newRecord)
            return detailData(*inserted, column, role);
    }
    try {
        switch (role) {
        case Qt::EditRole: {
            TField* field = FieldOf(column);
            TClientDataSet* dataSet = DataSet();
            if (!field || dataSet->ControlsDisabled() || position >= dataSetRowCount())
                return {};
            if (position < 0)
                return GridEditText(*field);
            return dataSet->withRecord(position, [field] { return GridEditText(*field); });
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ColumnAlignment(column) | Qt::AlignVCenter);
        case Qt::DisplayRole:
            if (m_columns[column].unboundText)
                return m_columns[column].unboundText(index.row());
            [[fallthrough]];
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

QString DataSetTableModel::columnCaption(int column) const
{
    return GridColumnCaption(m_columns[column], DataSet());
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

bool DataSetTableModel::cellEditable(const QModelIndex& index) const
{
    const bool newRow = index.row() == m_rowMap.NewRow();
    const int position = m_rowMap.PositionAt(index.row());
    if ((position < 0 && !newRow) || !columnEditable(index.column()))
        return false;
    const GridColumn& column = m_columns[index.column()];
    if (!column.editableOnRow)
        return true;
    TClientDataSet* dataSet = DataSet();
    if (dataSet->ControlsDisabled() || position >= dataSetRowCount())
        return false;
    // The row being inserted is the active record.
    if (newRow)
        return column.editableOnRow();
    return dataSet->withRecord(position, [&column] { return column.editableOnRow(); });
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
    // The arrows step over a group's footer: it stands for no row.
    if (m_rowMap.FooterAt(index.row()))
        return Qt::ItemNeverHasChildren;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (cellEditable(index)) {
        // A check column changes with a click, never through a text editor.
        result |= m_columns[index.column()].checkColumn ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return result;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validIndex(index) || !cellEditable(index))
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
    } catch (const EFieldValueError& refused) {
        m_valueRefused = true;
        HandleException(std::make_exception_ptr(refused.WithCaption(columnCaption(index.column()))));
        return false;
    } catch (...) {
        // The field keeps its value; the clerk reads why in Spanish.
        m_valueRefused = true;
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
    const TClientDataSet* dataSet = DataSet();
    m_rowMap.SetNewRow(dataSet && Active() ? dataSet->InsertPosition() : -1);
}

int DataSetTableModel::positionToShow() const
{
    const TClientDataSet* dataSet = DataSet();
    if (!dataSet || !Active())
        return -1;
    if (dataSet->State() == dsInsert)
        return dataSet->InsertPosition();
    return m_dataSetRows > 0 ? dataSet->RecNo() - 1 : -1;
}

int DataSetTableModel::cursorRow() const
{
    const int newRow = m_rowMap.NewRow();
    return newRow >= 0 ? newRow : m_rowMap.RowOf(positionToShow());
}

void DataSetTableModel::adoptDataSet()
{
    if (DataSet() == m_orderedDataSet)
        return;
    // Another dataset: the order and groups set on the previous one are not its.
    m_orderedDataSet = DataSet();
    m_sortColumn = -1;
    m_sortIndex.Forget();
    m_groupFields.clear();
    m_orderPending = false;
    m_filterCriteria.clear();
}

void DataSetTableModel::resetFromDataSet()
{
    beginResetModel();
    adoptDataSet();
    if (m_orderPending && Active())
        applyPendingOrder();
    m_locator.SetDataSet(DataSet());
    resolveFields();
    forgetCachedRows();
    m_persistentRows.clear();
    buildRowMap();
    m_rowLimit = DataSetTableModelUnit::FirstRowsShown;
    m_dataSetRows = dataSetRowCount();
    m_shownPositions = rowsToShow(positionToShow());
    m_rowCount = m_rowMap.RowCount(m_shownPositions);
    m_currentRow = cursorRow();
    rowsPlaced();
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

void DataSetTableModel::UpdateData()
{
    TClientDataSet* dataSet = DataSet();
    const bool editing = dataSet && dataSet->State() == dsEdit;
    m_postedRow = editing ? dataSet->GetBookmark() : TBookmark();
    m_logBeforePost = editing ? dataSet->SavePoint() : -1;
}

bool DataSetTableModel::onlyPostedRowChanged() const
{
    // The first change announced after a post began takes its note, so a
    // change of other rows in between (an after-post handler's) came with its
    // own. The log grown by one entry tells that the post noted is the one
    // announced, not one that failed before rows changed out of sight.
    const TClientDataSet* dataSet = DataSet();
    return m_postedRow.isValid() && dataSet->SavePoint() == m_logBeforePost + 1
           && dataSet->GetBookmark() == m_postedRow;
}

void DataSetTableModel::DataSetChanged()
{
    const auto forgetPost = qScopeGuard([this] {
        m_postedRow = {};
        m_logBeforePost = -1;
    });
    // A pending order applied as the dataset opens: the reset under way reads the rows.
    if (m_applyingPendingOrder)
        return;
    if (!rowsInPlace()) {
        followRowChanges();
        return;
    }
    // An edit posted in place (or several while controls were off): every
    // text is read again, but no row needs placing, which over a long list
    // cost a pass over all its rows for each tick of a check box. Group rows
    // keep their places too; only their summaries are read again.
    if (m_rowMap.Grouped())
        summarizeGroupsAgain(onlyPostedRowChanged());
    forgetCachedRows();
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
    DataSetScrolled(0);
}

void DataSetTableModel::rowsPlaced()
{
    const TClientDataSet* dataSet = DataSet();
    const bool open = dataSet && Active();
    m_viewStamp = open ? dataSet->ViewOrderStamp() : 0;
    m_placedWhileBrowsing = open && dataSet->State() == dsBrowse;
}

bool DataSetTableModel::rowsInPlace() const
{
    const TClientDataSet* dataSet = DataSet();
    if (!dataSet || !Active() || !m_placedWhileBrowsing || dataSet->State() != dsBrowse
        || dataSet->ViewOrderStamp() != m_viewStamp || dataSet->RecordCount() != m_dataSetRows)
        return false;
    // Detail levels follow their masters' keys. The group fields lead the
    // grid's own index, so while it orders the rows an unchanged order means
    // no row changed a group's value.
    return !m_rowMap.HasDetailRows() && (!m_rowMap.Grouped() || m_sortIndex.Orders(*dataSet));
}

int DataSetTableModel::rowsToShow(int positionToReach)
{
    // Group rows and detail levels need every row read: the grid shows them all.
    if (m_rowMap.Grouped() || m_rowMap.HasDetailRows())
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

    // Where each held row went: the current row by the cursor, the row being
    // inserted to its own row, the others through the locator, all of them in
    // one pass when there are many.
    const TBookmark current = dataSet->GetBookmark();
    const int currentPosition = dataSet->RecNo() - 1;
    const TBookmark inserted = dataSet->InsertedBookmark();
    QHash<DataStore::RowId, int> positions;
    if (m_persistentRows.size() > DataSetTableModelUnit::RowsFoundOneByOne) {
        for (int position = 0; position < m_dataSetRows; ++position)
            positions.insert(m_locator.BookmarkAt(position).row, position);
    }
    constexpr int InsertedRow = -2;
    QHash<int, int> newPositions;
    int lastPositionHeld = std::max(currentPosition, positionToShow());
    for (auto held = m_persistentRows.constBegin(); held != m_persistentRows.constEnd(); ++held) {
        int position = -1;
        if (held->isValid()) {
            // While a row is being inserted the cursor has no position of its own.
            if (*held == inserted)
                position = InsertedRow;
            else if (*held == current && currentPosition >= 0)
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
        const int position = newPositions.value(index.row(), -1);
        const int row = position == InsertedRow ? m_rowMap.NewRow() : m_rowMap.RowOf(position);
        moved.append(row >= 0 ? createIndex(row, index.column()) : QModelIndex());
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged();

    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        m_rowCount = newCount;
        endRemoveRows();
    }
    m_currentRow = cursorRow();
    RememberPersistentRows();
    rowsPlaced();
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
    showPositions(rowsToShow(positionToShow()));
    m_currentRow = cursorRow();
    emit currentRowChanged(m_currentRow);
}

#include "moc_DataSetTableModel.cpp"

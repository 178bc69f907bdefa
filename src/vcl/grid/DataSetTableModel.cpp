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

Qt::Alignment FieldAlignmentFlags(FieldAlignment alignment)
{
    switch (alignment) {
    case FieldAlignment::Right:
        return Qt::AlignRight;
    case FieldAlignment::Center:
        return Qt::AlignHCenter;
    case FieldAlignment::Left:
    case FieldAlignment::Default:
        break;
    }
    return Qt::AlignLeft;
}

// The two names the grid's own sort index takes in turn: the new one is built
// before the old one is dropped, so the dataset builds exactly one index.
const QString SortIndexNames[2] = {QStringLiteral("grdSortA"), QStringLiteral("grdSortB")};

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
    QList<GridColumn> columns;
    if (TClientDataSet* dataSet = DataSet(); dataSet && dataSet->Active()) {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            TField* field = dataSet->Fields(i);
            if (!field->Visible() || field->DataType() == ftDataSet)
                continue;
            GridColumn column;
            column.fieldName = field->FieldName();
            columns.append(column);
        }
    }
    SetColumns(columns);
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

void DataSetTableModel::SetCurrentRow(int row)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !Active() || row < 0 || row >= dataSetRowCount() || row == dataSet->RecNo() - 1)
        return;
    dataSet->SetRecNo(row + 1);
}

TBookmark DataSetTableModel::BookmarkAt(int row)
{
    TClientDataSet* dataSet = DataSet();
    if (dataSet && Active() && row == dataSet->RecNo() - 1)
        return dataSet->GetBookmark();
    return m_locator.BookmarkAt(row);
}

void DataSetTableModel::SortByColumn(int column, Qt::SortOrder order)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    const QString previous = m_sortIndexName;
    if (column < 0) {
        if (!previous.isEmpty()) {
            m_sortIndexName.clear();
            m_sortColumn = -1;
            dataSet->DeleteIndex(previous);
        }
        return;
    }
    TField* field = FieldOf(column);
    if (!field)
        return;
    if (!field->IsStored())
        RaiseDataSetError(QStringLiteral("No se puede ordenar por el campo '%1'").arg(field->DisplayLabel()));
    const QString next = previous == DataSetTableModelUnit::SortIndexNames[0] ? DataSetTableModelUnit::SortIndexNames[1] : DataSetTableModelUnit::SortIndexNames[0];
    if (dataSet->IndexNames().contains(next, Qt::CaseInsensitive))
        dataSet->DeleteIndex(next);
    dataSet->AddIndex(next, field->FieldName(), 0, order == Qt::DescendingOrder ? field->FieldName() : QString());
    m_sortColumn = column;
    m_sortOrder = order;
    m_sortIndexName = next;
    try {
        dataSet->SetIndexName(next);
    } catch (...) {
        m_sortIndexName = previous;
        m_sortColumn = -1;
        dataSet->DeleteIndex(next);
        throw;
    }
    if (!previous.isEmpty())
        dataSet->DeleteIndex(previous);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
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

DataSetTableModel::CachedRow DataSetTableModel::readRow(int row) const
{
    TClientDataSet* dataSet = DataSet();
    CachedRow cached;
    const int columns = int(m_columns.size());
    cached.texts.reserve(columns);
    cached.checks.assign(size_t(columns), -1);
    cached.styles.assign(size_t(columns), GridCellStyle{});
    dataSet->withRecord(row, [&] {
        for (int c = 0; c < columns; ++c) {
            TField* field = FieldOf(c);
            if (!field) {
                cached.texts.append(QString());
                continue;
            }
            if (m_columns[c].checkColumn) {
                const QString flag = field->AsString();
                cached.checks[size_t(c)] = flag == QLatin1String("S") ? 1 : 0;
                cached.texts.append(flag == QLatin1String("S")   ? QStringLiteral("Si")
                                    : flag == QLatin1String("N") ? QStringLiteral("No")
                                                                 : flag);
            } else {
                cached.texts.append(field->DisplayText());
            }
            if (m_cellStyle)
                m_cellStyle(*dataSet, m_columns[c], cached.styles[size_t(c)]);
        }
    });
    return cached;
}

const DataSetTableModel::CachedRow* DataSetTableModel::cachedRow(int row) const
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
    return &m_rowCache.insert(row, readRow(row)).value();
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!validIndex(index))
        return {};
    const int column = index.column();
    try {
        switch (role) {
        case Qt::DisplayRole: {
            const CachedRow* row = cachedRow(index.row());
            return row ? QVariant(row->texts[column]) : QVariant();
        }
        case Qt::EditRole: {
            TField* field = FieldOf(column);
            TClientDataSet* dataSet = DataSet();
            if (!field || dataSet->ControlsDisabled() || index.row() >= dataSetRowCount())
                return {};
            return dataSet->withRecord(index.row(), [field] { return field->Text(); });
        }
        case Qt::CheckStateRole: {
            if (!m_columns[column].checkColumn)
                return {};
            const CachedRow* row = cachedRow(index.row());
            if (!row)
                return {};
            return row->checks[size_t(column)] == 1 ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ColumnAlignment(column) | Qt::AlignVCenter);
        case Qt::FontRole: {
            const CachedRow* row = cachedRow(index.row());
            if (!row || !row->styles[size_t(column)].changesFont())
                return {};
            QFont font;
            font.setBold(row->styles[size_t(column)].bold);
            font.setStrikeOut(row->styles[size_t(column)].strikeOut);
            return font;
        }
        case Qt::ForegroundRole: {
            const CachedRow* row = cachedRow(index.row());
            if (!row || !row->styles[size_t(column)].textColor)
                return {};
            return *row->styles[size_t(column)].textColor;
        }
        case Qt::BackgroundRole: {
            const CachedRow* row = cachedRow(index.row());
            if (!row || !row->styles[size_t(column)].background)
                return {};
            return *row->styles[size_t(column)].background;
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
    const GridColumn& definition = m_columns[column];
    if (!definition.caption.isEmpty())
        return definition.caption;
    if (TField* field = FieldOf(column))
        return field->DisplayLabel();
    return definition.fieldName;
}

Qt::Alignment DataSetTableModel::ColumnAlignment(int column) const
{
    if (m_columns[column].alignment)
        return *m_columns[column].alignment;
    TField* field = FieldOf(column);
    return field ? DataSetTableModelUnit::FieldAlignmentFlags(field->Alignment()) : Qt::AlignLeft;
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
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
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
    if (columnEditable(index.column())) {
        // A check column changes with a click, never through a text editor.
        result |= m_columns[index.column()].checkColumn ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return result;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validIndex(index) ||
        !columnEditable(index.column()))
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

void DataSetTableModel::resetFromDataSet()
{
    beginResetModel();
    m_locator.SetDataSet(DataSet());
    resolveFields();
    forgetCachedRows();
    m_persistentRows.clear();
    m_rowLimit = DataSetTableModelUnit::FirstRowsShown;
    m_dataSetRows = dataSetRowCount();
    m_currentRow = Active() && m_dataSetRows > 0 ? DataSet()->RecNo() - 1 : -1;
    m_rowCount = rowsToShow(m_currentRow);
    if (!Active()) {
        m_sortColumn = -1;
        m_sortIndexName.clear();
    }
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

int DataSetTableModel::rowsToShow(int rowToReach)
{
    if (rowToReach >= m_rowLimit)
        m_rowLimit = std::max(rowToReach + 1, m_rowLimit * 2);
    return std::min(m_dataSetRows, m_rowLimit);
}

void DataSetTableModel::showRows(int count)
{
    if (count <= m_rowCount)
        return;
    beginInsertRows({}, m_rowCount, count - 1);
    m_rowCount = count;
    endInsertRows();
}

bool DataSetTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rowCount < m_dataSetRows;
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
            if (m_rowCount < m_dataSetRows)
                showRows(rowsToShow(m_rowCount));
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
    int lastRowHeld = currentPosition;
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
        lastRowHeld = std::max(lastRowHeld, position);
    }

    const int oldCount = m_rowCount;
    const int newCount = rowsToShow(lastRowHeld);
    showRows(newCount);

    emit layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex& index : held) {
        // A row not taken note of cannot be found again: it is let go.
        const int row = newPositions.value(index.row(), -1);
        moved.append(row >= 0 ? createIndex(row, index.column()) : QModelIndex());
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged();

    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        m_rowCount = newCount;
        endRemoveRows();
    }
    m_currentRow = newCount > 0 ? currentPosition : -1;
    RememberPersistentRows();
    emit currentRowChanged(m_currentRow);
}

void DataSetTableModel::RecordChanged(TField* field)
{
    const int row = CurrentRow();
    if (row < 0 || row >= m_rowCount)
        return;
    m_rowCache.remove(row);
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
    const int row = dataSet && Active() && m_dataSetRows > 0 ? dataSet->RecNo() - 1 : -1;
    showRows(rowsToShow(row));
    m_currentRow = row;
    emit currentRowChanged(row);
}

#include "moc_DataSetTableModel.cpp"

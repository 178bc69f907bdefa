/*
 * Presents the rows of a dataset as a Qt item tree, using each row's dataset position as the
 * node's identity and as the internalId of its indexes. Changes to the key, parent, root, columns
 * or style, and most dataset notifications, lead to rebuild, which binds the fields and links the
 * nodes inside a model reset. The vectors it fills are all indexed by position and stay valid only
 * until the next rebuild. Cell contents are read later, when data() first asks for a row, and kept
 * in m_rowCache. The cursor runs both ways: dataset moves are announced by currentIndexChanged,
 * and SetCurrentIndex moves the dataset.
 */
#include "vcl/grid/DataSetTreeModel.h"

#include "vcl/grid/GridCaptions.h"

#include "midas/DataSetErrors.h"
#include "midas/Field.h"

#include <algorithm>
#include <deque>

DataSetTreeModel::DataSetTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

DataSetTreeModel::~DataSetTreeModel() = default;

void DataSetTreeModel::SetDataSource(TDataSource* source)
{
    // Linking another source reports ActiveChanged, which builds the tree.
    TDataLink::SetDataSource(source);
}

// Takes effect at once through a model reset, which makes every index handed out before it
// invalid. A caller that must find nodes again keeps their KeyTextOf text.
void DataSetTreeModel::SetKeyField(const QString& fieldName)
{
    m_keyField = fieldName;
    rebuild();
}

void DataSetTreeModel::SetParentField(const QString& fieldName)
{
    m_parentField = fieldName;
    rebuild();
}

void DataSetTreeModel::SetRootValue(const Variant& value)
{
    m_rootValue = value;
    rebuild();
}

void DataSetTreeModel::SetColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    rebuild();
}

// A closed or absent dataset leaves the tree without columns, so this has to be called after
// opening.
void DataSetTreeModel::CreateAllItems()
{
    TClientDataSet* dataSet = DataSet();
    SetColumns(dataSet && dataSet->Active() ? GridColumnsOfFields(*dataSet) : QList<GridColumn>());
}

TField* DataSetTreeModel::FieldOf(int column) const
{
    return column >= 0 && size_t(column) < m_fields.size() ? m_fields[size_t(column)] : nullptr;
}

void DataSetTreeModel::SetCellStyle(GridCellStyleEvent event)
{
    m_cellStyle = std::move(event);
    rebuild();
}

// ---------------------------------------------------------------- sorting

std::optional<Qt::SortOrder> DataSetTreeModel::ColumnSortOrder(int column) const
{
    for (const auto& [sorted, order] : m_sorting) {
        if (sorted == column)
            return order;
    }
    return std::nullopt;
}

// Works on a copy and stores it only after the index is applied, so a raise keeps the old sorting.
// With column 2 ascending already set, adding column 0 descending gives fields 2, 0 with only 0
// descending; turning column 2 round later keeps it first.
void DataSetTreeModel::SetColumnSortOrder(int column, std::optional<Qt::SortOrder> order)
{
    TClientDataSet* dataSet = DataSet();
    TField* field = FieldOf(column);
    if (!dataSet || !Active() || !field)
        return;
    if (!field->IsStored())
        RaiseDataSetError(QStringLiteral("No se puede ordenar por el campo '%1'").arg(field->DisplayLabel()));
    std::vector<std::pair<int, Qt::SortOrder>> sorting = m_sorting;
    const auto found = std::find_if(sorting.begin(), sorting.end(), [column](const auto& sorted) { return sorted.first == column; });
    if (!order) {
        if (found != sorting.end())
            sorting.erase(found);
    } else if (found != sorting.end()) {
        found->second = *order;
    } else {
        sorting.emplace_back(column, *order);
    }
    QStringList fields;
    QStringList descending;
    for (const auto& [sorted, sortOrder] : sorting) {
        TField* sortedField = FieldOf(sorted);
        if (!sortedField)
            continue;
        fields.append(sortedField->FieldName());
        if (sortOrder == Qt::DescendingOrder)
            descending.append(sortedField->FieldName());
    }
    m_sortIndex.Apply(*dataSet, fields, descending);
    m_sorting = sorting;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// ---------------------------------------------------------------- the tree

void DataSetTreeModel::rebuild()
{
    beginResetModel();
    if (DataSet() != m_sortedDataSet) {
        // Another dataset: the sorting set on the previous one is not its.
        m_sortedDataSet = DataSet();
        m_sorting.clear();
        m_sortIndex.Forget();
    }
    // The cache is keyed by position, and after a change the same position may hold another row.
    m_rowCache.clear();
    m_fields = BindGridColumns(DataSet(), m_columns);
    buildNodes();
    endResetModel();
    emit currentIndexChanged(CurrentIndex());
}

// Keys are gathered for all rows before any parent is looked up, because a child may come before
// its parent in the dataset. Keys A, B, C with parents null, A, B give m_parentOf {-1, 0, 1} and a
// single top node.
void DataSetTreeModel::buildNodes()
{
    m_roots.clear();
    m_parentOf.clear();
    m_children.clear();
    m_rowInParent.clear();
    m_positionOfKey.clear();
    m_keyTexts.clear();
    m_newPosition = -1;
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !Active())
        return;
    const int stored = dataSet->RecordCount();
    const bool inserting = dataSet->State() == dsInsert;
    // The row being inserted is not counted by RecordCount, so it takes one extra position after
    // the stored rows: with 10 stored rows it is position 10.
    const int count = stored + (inserting ? 1 : 0);
    m_parentOf.assign(size_t(count), -1);
    m_children.assign(size_t(count), {});
    m_rowInParent.assign(size_t(count), 0);
    m_keyTexts.assign(size_t(count), QString());
    TField* key = dataSet->FindField(m_keyField);
    TField* parent = dataSet->FindField(m_parentField);
    std::vector<Variant> parentValues(static_cast<size_t>(count));
    for (int position = 0; position < stored; ++position) {
        dataSet->withRecord(position, [&] {
            if (key && !key->IsNull()) {
                m_keyTexts[size_t(position)] = key->AsString();
                // When two rows share a key the later one replaces the earlier in the hash, and
                // children hang from it.
                m_positionOfKey.insert(key->AsString(), position);
            }
            if (parent)
                parentValues[size_t(position)] = parent->Value();
        });
    }
    if (inserting) {
        // The row being inserted is the active record; no row hangs from it yet.
        m_newPosition = stored;
        if (key && !key->IsNull())
            m_keyTexts[size_t(stored)] = key->AsString();
        if (parent)
            parentValues[size_t(stored)] = parent->Value();
    }
    for (int position = 0; position < count; ++position) {
        const int parentPosition = parentPositionOf(parentValues[size_t(position)], position);
        m_parentOf[size_t(position)] = parentPosition;
        if (parentPosition < 0)
            m_roots.push_back(position);
        else
            m_children[size_t(parentPosition)].push_back(position);
    }
    // Rows no top node leads to hang in a cycle of parents: they go to the top.
    std::vector<bool> reached(static_cast<size_t>(count), false);
    std::deque<int> pending(m_roots.begin(), m_roots.end());
    // Each row has one parent, so a walk down from a top node never meets a row twice and needs no
    // test for it.
    while (!pending.empty()) {
        const int position = pending.front();
        pending.pop_front();
        reached[size_t(position)] = true;
        for (int child : m_children[size_t(position)])
            pending.push_back(child);
    }
    for (int position = 0; position < count; ++position) {
        if (reached[size_t(position)])
            continue;
        // Never -1 here, since every top node has been reached. For two rows that are each other's
        // parent, position 0 is taken from under 1 and put at the top; the walk then reaches 1,
        // which stays its child.
        const int parentPosition = m_parentOf[size_t(position)];
        auto& siblings = m_children[size_t(parentPosition)];
        siblings.erase(std::find(siblings.begin(), siblings.end(), position));
        m_parentOf[size_t(position)] = -1;
        m_roots.push_back(position);
        pending.push_back(position);
        while (!pending.empty()) {
            const int next = pending.front();
            pending.pop_front();
            reached[size_t(next)] = true;
            for (int child : m_children[size_t(next)])
                pending.push_back(child);
        }
    }
    // Numbered last, because lifting a row out of a cycle shifts the siblings after it.
    for (size_t row = 0; row < m_roots.size(); ++row)
        m_rowInParent[size_t(m_roots[row])] = int(row);
    for (const auto& children : m_children) {
        for (size_t row = 0; row < children.size(); ++row)
            m_rowInParent[size_t(children[row])] = int(row);
    }
}

// Gives -1 for an empty or root value, an unknown key and a row that names itself. Keys are
// compared as text, so the key and parent fields need not have the same type. m_positionOfKey must
// be complete before the call.
int DataSetTreeModel::parentPositionOf(const Variant& parentValue, int position) const
{
    if (parentValue.isEmptyOrNull() || parentValue == m_rootValue)
        return -1;
    const int parentPosition = m_positionOfKey.value(parentValue.toString(), -1);
    return parentPosition == position ? -1 : parentPosition;
}

const std::vector<int>& DataSetTreeModel::childrenOf(int position) const
{
    return position < 0 ? m_roots : m_children[size_t(position)];
}

bool DataSetTreeModel::validIndex(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.internalId() < m_parentOf.size() &&
           index.column() < columnCount();
}

// Only column 0 has children, as Qt's tree views expect. The new index carries the child's own
// position, from which parent() finds the way up.
QModelIndex DataSetTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount() || row < 0)
        return {};
    if (parent.isValid() && (!validIndex(parent) || parent.column() != 0))
        return {};
    const std::vector<int>& children = childrenOf(parent.isValid() ? int(parent.internalId()) : -1);
    if (size_t(row) >= children.size())
        return {};
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

// The parent's row number is its place among its own siblings, which is why m_rowInParent is kept:
// Qt needs equal indexes for the same parent whichever child asks.
QModelIndex DataSetTreeModel::parent(const QModelIndex& child) const
{
    if (!validIndex(child))
        return {};
    const int parentPosition = m_parentOf[child.internalId()];
    if (parentPosition < 0)
        return {};
    return createIndex(m_rowInParent[size_t(parentPosition)], 0, quintptr(parentPosition));
}

int DataSetTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_roots.size());
    if (!validIndex(parent) || parent.column() != 0)
        return 0;
    return int(m_children[parent.internalId()].size());
}

int DataSetTreeModel::columnCount(const QModelIndex&) const { return int(m_columns.size()); }

QModelIndex DataSetTreeModel::IndexOfPosition(int position, int column) const
{
    if (position < 0 || size_t(position) >= m_parentOf.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(m_rowInParent[size_t(position)], column, quintptr(position));
}

int DataSetTreeModel::PositionOf(const QModelIndex& index) const
{
    return validIndex(index) ? int(index.internalId()) : -1;
}

QString DataSetTreeModel::KeyTextOf(const QModelIndex& index) const
{
    const int position = PositionOf(index);
    return position < 0 ? QString() : m_keyTexts[size_t(position)];
}

// A row being inserted has a key text but no entry in m_positionOfKey, so its text cannot lead
// back to it. An unknown text gives an invalid index.
QModelIndex DataSetTreeModel::IndexOfKeyText(const QString& keyText) const
{
    return IndexOfPosition(m_positionOfKey.value(keyText, -1));
}

QModelIndex DataSetTreeModel::CurrentIndex() const
{
    TClientDataSet* dataSet = DataSet();
    // The inserted row comes first because it has no stored position that RecNo could be turned
    // into. Otherwise RecNo counts from 1 and positions from 0.
    if (m_newPosition >= 0)
        return IndexOfPosition(m_newPosition);
    if (!dataSet || !Active() || dataSet->IsEmpty())
        return {};
    return IndexOfPosition(dataSet->RecNo() - 1);
}

void DataSetTreeModel::SetCurrentIndex(const QModelIndex& index)
{
    TClientDataSet* dataSet = DataSet();
    const int position = PositionOf(index);
    // Does nothing when the row is already current, so a view that answers currentIndexChanged by
    // selecting the node does not move the cursor again.
    if (!dataSet || !Active() || position < 0 || position == m_newPosition || position == dataSet->RecNo() - 1)
        return;
    dataSet->SetRecNo(position + 1);
}

// ---------------------------------------------------------------- reading

QVariant DataSetTreeModel::data(const QModelIndex& index, int role) const
{
    if (!validIndex(index))
        return {};
    const int position = int(index.internalId());
    const int column = index.column();
    try {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(GridColumnAlignment(m_columns[column], FieldOf(column)) | Qt::AlignVCenter);
        auto cached = m_rowCache.constFind(position);
        if (cached == m_rowCache.constEnd()) {
            TClientDataSet* dataSet = DataSet();
            // Nothing is cached while controls are disabled, so the row is read properly at the
            // next request.
            if (!dataSet || !Active() || dataSet->ControlsDisabled())
                return {};
            // The inserted row exists only as the active record and cannot be reached by position.
            // The test against RecordCount covers a dataset that has lost rows since the last
            // rebuild.
            if (position == m_newPosition && dataSet->State() == dsInsert)
                cached = m_rowCache.insert(position, ReadGridActiveRow(*dataSet, m_columns, m_fields, m_cellStyle));
            else if (position < dataSet->RecordCount())
                cached = m_rowCache.insert(position, ReadGridRow(*dataSet, position, m_columns, m_fields, m_cellStyle));
            else
                return {};
        }
        return cached->cellData(m_columns[column], column, role);
    } catch (...) {
        // A failing calculated field or style handler leaves the cell empty, the painter whole.
        return {};
    }
}

QVariant DataSetTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount() || role != Qt::DisplayRole)
        return {};
    return GridColumnCaption(m_columns[section], DataSet());
}

Qt::ItemFlags DataSetTreeModel::flags(const QModelIndex& index) const
{
    if (!validIndex(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------- following the dataset

void DataSetTreeModel::ActiveChanged() { rebuild(); }

void DataSetTreeModel::DataSetChanged() { rebuild(); }

// Refreshes just the current row, unless the row being inserted now belongs under another parent;
// that changes the tree's shape and takes a rebuild.
void DataSetTreeModel::RecordChanged(TField* field)
{
    if (m_newPosition >= 0) {
        // The row being inserted moves under another parent as its parent field changes.
        TField* parent = DataSet()->FindField(m_parentField);
        const Variant parentValue = parent ? parent->Value() : Variant::null();
        if (parentPositionOf(parentValue, m_newPosition) != m_parentOf[size_t(m_newPosition)]) {
            rebuild();
            return;
        }
    }
    const QModelIndex current = CurrentIndex();
    if (!current.isValid() || columnCount() == 0)
        return;
    m_rowCache.remove(PositionOf(current));
    emit dataChanged(current, current.siblingAtColumn(columnCount() - 1));
}

// A plain cursor move only announces the new current node. If the stored row count or the
// inserting state differs from what the tree was built with, the positions no longer match the
// rows: an insert begun while m_newPosition is -1 is such a case.
void DataSetTreeModel::DataSetScrolled(int distance)
{
    TClientDataSet* dataSet = DataSet();
    if (dataSet && (dataSet->RecordCount() != storedRowCount() || (dataSet->State() == dsInsert) != (m_newPosition >= 0))) {
        rebuild();
        return;
    }
    emit currentIndexChanged(CurrentIndex());
}

#include "moc_DataSetTreeModel.cpp"

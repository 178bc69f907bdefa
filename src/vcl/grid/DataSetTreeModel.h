#pragma once

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "vcl/grid/GridColumn.h"
#include "vcl/grid/GridRowDisplay.h"
#include "vcl/grid/GridSortIndex.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class TField;

// A hierarchical dataset as a tree: each row is a node whose parent is the row
// whose key field holds the node's parent field. A node is at the top when its
// parent is the root value, empty, itself (the root record of a catalog) or
// not among the rows; rows caught in a cycle of parents come to the top too,
// so no row is ever hidden. A row being inserted shows as the last child of
// its parent (at the top while it has none) until it is posted or cancelled.
// Rows are read on demand through the record switch; any change of the
// dataset rebuilds the tree (catalogs are small and fetched whole).
class DataSetTreeModel : public QAbstractItemModel, private TDataLink
{
    Q_OBJECT

public:
    explicit DataSetTreeModel(QObject* parent = nullptr);
    ~DataSetTreeModel() override;

    using TDataLink::DataSet;
    using TDataLink::DataSource;
    void SetDataSource(TDataSource* source);

    const QString& KeyField() const { return m_keyField; }
    void SetKeyField(const QString& fieldName);
    const QString& ParentField() const { return m_parentField; }
    void SetParentField(const QString& fieldName);
    const Variant& RootValue() const { return m_rootValue; }
    void SetRootValue(const Variant& value);

    const QList<GridColumn>& Columns() const { return m_columns; }
    void SetColumns(const QList<GridColumn>& columns);
    void CreateAllItems();
    GridColumn& Column(int column) { return m_columns[column]; }
    TField* FieldOf(int column) const;
    Qt::Alignment ColumnAlignment(int column) const { return GridColumnAlignment(m_columns[column], FieldOf(column)); }
    void SetCellStyle(GridCellStyleEvent event);

    // Sorting through the dataset's index: each column keeps its order when
    // another is sorted; the columns sorted first weigh most. No order takes
    // the column's sorting off.
    std::optional<Qt::SortOrder> ColumnSortOrder(int column) const;
    void SetColumnSortOrder(int column, std::optional<Qt::SortOrder> order);

    // The node of a dataset position, and back; -1 and invalid when none.
    QModelIndex IndexOfPosition(int position, int column = 0) const;
    int PositionOf(const QModelIndex& index) const;
    // The node's key as text (how expanded nodes are found again after a rebuild).
    QString KeyTextOf(const QModelIndex& index) const;
    QModelIndex IndexOfKeyText(const QString& keyText) const;
    // The dataset's current row as a node.
    QModelIndex CurrentIndex() const;
    // Moves the dataset's cursor to the node's row.
    void SetCurrentIndex(const QModelIndex& index);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The dataset's cursor moved to another row.
    void currentIndexChanged(const QModelIndex& current);

protected:
    // TDataLink
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField* field) override;
    void DataSetScrolled(int distance) override;

private:
    void rebuild();
    void buildNodes();
    const std::vector<int>& childrenOf(int position) const;
    bool validIndex(const QModelIndex& index) const;
    // The node a row hangs from, given its parent value; -1 at the top.
    int parentPositionOf(const Variant& parentValue, int position) const;
    int storedRowCount() const { return int(m_parentOf.size()) - (m_newPosition >= 0 ? 1 : 0); }

    QString m_keyField;
    QString m_parentField;
    Variant m_rootValue;
    QList<GridColumn> m_columns;
    std::vector<TField*> m_fields; // per column
    GridCellStyleEvent m_cellStyle;

    std::vector<std::pair<int, Qt::SortOrder>> m_sorting; // columns in the order they were sorted
    GridSortIndex m_sortIndex;
    TClientDataSet* m_sortedDataSet = nullptr; // the dataset the sorting belongs to

    std::vector<int> m_roots;
    std::vector<int> m_parentOf;              // by position; -1 at the top
    std::vector<std::vector<int>> m_children; // by position
    std::vector<int> m_rowInParent;           // by position
    QHash<QString, int> m_positionOfKey;
    std::vector<QString> m_keyTexts;          // by position
    // The node of the row being inserted, after the dataset's rows; -1 for none.
    int m_newPosition = -1;
    mutable QHash<int, GridRowDisplay> m_rowCache;
};

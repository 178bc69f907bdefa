/*
 * Flattens a tree list into the row and column source that the shared export functions read.
 * TreeNodes takes its picture of the tree in the constructor: first the visible columns, then the
 * nodes, depth first. Afterwards a row number is an index into m_nodes and a column number an
 * index into m_columns, so the getters just look up the model through both. Each export builds a
 * temporary TreeNodes and hands it on at once, while CopyTreeList goes through TreeListAsText.
 */
#include "vcl/grid/TreeListExport.h"

#include "midas/Field.h"
#include "vcl/grid/GridExportSource.h"
#include "vcl/grid/GridSummary.h"
#include "vcl/grid/GridTreeListView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QSet>

#include <optional>
#include <vector>

namespace TreeListExportUnit {

class TreeNodes : public GridExportSource
{
public:
    TreeNodes(GridTreeListView& tree, bool selectedOnly) : m_tree(tree)
    {
        // Walks the header by screen position, so dragged columns export where they stand. With
        // logical columns 2, 0, 3 on screen and 0 hidden, m_columns is {2, 3} and export column 1
        // reads model column 3.
        const QHeaderView* header = tree.header();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!tree.isColumnHidden(column))
                m_columns.push_back(column);
        }
        // Selected nodes are known by their record position. With nothing selected the set stays
        // empty and no node is exported, whereas a null set means every node.
        QSet<int> selected;
        if (selectedOnly && tree.selectionModel()) {
            for (const QModelIndex& index : tree.selectionModel()->selectedRows())
                selected.insert(model()->PositionOf(index));
        }
        addChildren(QModelIndex(), selectedOnly ? &selected : nullptr);
    }

    QString Title() const override { return m_tree.objectName(); }
    int ColumnCount() const override { return int(m_columns.size()); }
    QString Caption(int column) const override
    {
        return model()->headerData(m_columns[size_t(column)], Qt::Horizontal).toString();
    }
    int RowCount() const override { return int(m_nodes.size()); }
    QString Text(int row, int column) const override
    {
        return m_nodes[size_t(row)].siblingAtColumn(m_columns[size_t(column)]).data().toString();
    }
    bool IsNumberColumn(int column) const override
    {
        const TField* field = model()->FieldOf(m_columns[size_t(column)]);
        return field && SummaryKindAllowed(field->DataType(), TcxSummaryKind::skSum);
    }
    // Meant for columns that IsNumberColumn accepts, as the field is read without testing for one.
    // A null value comes back as nullopt, which keeps it apart from a real 0.
    std::optional<double> Number(int row, int column) const override
    {
        const TField* field = model()->FieldOf(m_columns[size_t(column)]);
        const int position = model()->PositionOf(m_nodes[size_t(row)]);
        return model()->DataSet()->withRecord(position, [field]() -> std::optional<double> {
            if (field->IsNull())
                return std::nullopt;
            return field->AsFloat();
        });
    }

private:
    DataSetTreeModel* model() const { return m_tree.DataController(); }

    void addChildren(const QModelIndex& parent, const QSet<int>* selected)
    {
        for (int row = 0; row < model()->rowCount(parent); ++row) {
            const QModelIndex node = model()->index(row, 0, parent);
            if (!selected || selected->contains(model()->PositionOf(node)))
                m_nodes.push_back(node);
            // Children are visited even when their parent was left out, so a selected node under
            // an unselected one is still exported.
            addChildren(node, selected);
        }
    }

    GridTreeListView& m_tree;
    std::vector<int> m_columns;
    // Plain indexes, not persistent ones: they hold only while the model keeps its structure, so a
    // TreeNodes must not outlive the export it was made for.
    std::vector<QModelIndex> m_nodes;
};

} // namespace TreeListExportUnit

void ExportTreeListToText(const QString& fileName, GridTreeListView& tree)
{
    ExportSourceToText(fileName, TreeListExportUnit::TreeNodes(tree, false));
}

void ExportTreeListToHTML(const QString& fileName, GridTreeListView& tree)
{
    ExportSourceToHTML(fileName, TreeListExportUnit::TreeNodes(tree, false));
}

void ExportTreeListToExcel(const QString& fileName, GridTreeListView& tree)
{
    ExportSourceToExcel(fileName, TreeListExportUnit::TreeNodes(tree, false));
}

void ExportTreeListAs(int tag, const QString& fileName, GridTreeListView& tree)
{
    ExportSourceAs(tag, fileName, TreeListExportUnit::TreeNodes(tree, false));
}

QString TreeListAsText(GridTreeListView& tree, bool selectedOnly)
{
    return ExportSourceAsText(TreeListExportUnit::TreeNodes(tree, selectedOnly), QStringLiteral("\t"), false);
}

void CopyTreeList(GridTreeListView& tree, bool selectedOnly)
{
    QApplication::clipboard()->setText(TreeListAsText(tree, selectedOnly));
}

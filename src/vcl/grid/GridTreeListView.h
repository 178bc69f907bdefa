#pragma once

#include "DataSetTreeModel.h"
#include "GridColumn.h"
#include "GridSummary.h"
#include "Variant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTreeView>

#include <optional>
#include <vector>

class GridFooter;
class QModelIndex;
class QWidget;
class TDataSource;

// A tree list over a hierarchical dataset: the focused node is the dataset's
// cursor (both ways), expanded nodes stay expanded when the dataset changes.
class GridTreeListView : public QTreeView
{
    Q_OBJECT

public:
    explicit GridTreeListView(QWidget* parent = nullptr);
    ~GridTreeListView() override;

    DataSetTreeModel* DataController() const { return m_model; }
    void SetDataSource(TDataSource* source) { m_model->SetDataSource(source); }
    void SetKeyField(const QString& fieldName) { m_model->SetKeyField(fieldName); }
    void SetParentField(const QString& fieldName) { m_model->SetParentField(fieldName); }
    void SetRootValue(const Variant& value) { m_model->SetRootValue(value); }
    void SetColumns(const QList<GridColumn>& columns) { m_model->SetColumns(columns); }
    void CreateAllItems() { m_model->CreateAllItems(); }

    // A header click sorts its column ascending, then descending; the other
    // columns keep their sorting.
    void SetColumnSortOrder(int column, std::optional<Qt::SortOrder> order);

    void FullExpand() { expandAll(); }
    void FullCollapse() { collapseAll(); }

    // ---- selection
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool multiSelect);
    // Dataset positions of the selected nodes, ascending.
    std::vector<int> SelectedPositions() const;

    // ---- footer: summaries over every row of the dataset
    bool FooterVisible() const;
    void SetFooterVisible(bool visible);
    // Raises for a kind the column's field does not allow.
    void SetFooterSummary(int column, TcxSummaryKind kind);
    Variant FooterSummaryValue(int column);
    QString FooterSummaryText(int column);

protected:
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void rememberExpandedNodes();
    void restoreExpandedNodes();
    void followDataSetCursor(const QModelIndex& current);
    void headerClicked(int section);

    DataSetTreeModel* m_model;
    QSet<QString> m_expandedKeys;
    GridFooter* m_footer = nullptr;
    QHash<int, Variant> m_summaries; // by column, until the rows change
    bool m_followingDataSet = false;
};

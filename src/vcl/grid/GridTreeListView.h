#pragma once

#include "vcl/grid/DataSetTreeModel.h"
#include "vcl/grid/GridColumn.h"
#include "vcl/grid/GridFooterSummaries.h"
#include "vcl/grid/GridIncrementalSearch.h"
#include "vcl/grid/GridSummary.h"
#include "common/Variant.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QTreeView>

#include <optional>
#include <vector>

class GridColumnSelector;
struct ColumnWidthRange;
class GridFooter;
class QEvent;
class QPainter;
class QStyleOptionViewItem;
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
    // The columns given here (or made for the fields) are what "Restaurar" gives back.
    void SetColumns(const QList<GridColumn>& columns);
    void CreateAllItems();

    // A header click sorts its column ascending, then descending; the other
    // columns keep their sorting.
    void SetColumnSortOrder(int column, std::optional<Qt::SortOrder> order);

    bool Sortable() const { return m_sortable; }
    void SetSortable(bool sortable) { m_sortable = sortable; }

    // The focused node's depth: 0 for a root, -1 with no focused node.
    int FocusedLevel() const;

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

    // ---- what the tree list's menus switch
    // Not 0: the tree's owner handles its right clicks itself (no menu).
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // What lies at a point of the tree (its own coordinates), in the codes of
    // the grids' hit test.
    enum HitCode { htNone = 0, htCell = 4, htColumnHeader = 9, htFooter = 12, htFooterCell = 13 };
    struct HitInfo
    {
        HitCode code = htNone;
        int column = -1;
    };
    HitInfo HitTest(const QPoint& position) const;

    bool HeaderVisible() const;
    void SetHeaderVisible(bool visible);
    // A mark at the left of the focused node.
    bool IndicatorVisible() const { return m_indicator != nullptr && !m_indicator->isHidden(); }
    void SetIndicatorVisible(bool visible);
    // Columns share the width of the tree instead of keeping their own.
    bool ColumnAutoWidth() const;
    void SetColumnAutoWidth(bool autoWidth);
    enum GridLines { glNone = 0, glHorizontal = 1, glVertical = 2, glBoth = 3 };
    GridLines GridLinesShown() const { return m_gridLines; }
    void SetGridLinesShown(GridLines lines);
    enum LookAndFeel { lfStandard = 0, lfFlat = 1, lfUltraFlat = 2 };
    LookAndFeel Look() const { return m_look; }
    void SetLook(LookAndFeel look);

    void SetColumnVisible(int column, bool visible);
    // Widens or narrows the column to its caption and its nodes' texts.
    void ApplyBestFit(int column);
    void ApplyBestFitAll();
    bool ColumnSelectorVisible() const;
    void SetColumnSelectorVisible(bool visible);
    // Every column back to its width and settings as the window made them.
    void RestoreDefaultLayout();

    // Typing finds the first node whose text in the focused column starts with
    // what was typed, anywhere in the tree, opening its parents.
    void keyboardSearch(const QString& search) override;

protected:
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void rememberExpandedNodes();
    void restoreExpandedNodes();
    void followDataSetCursor(const QModelIndex& current);
    void headerClicked(int section);
    Variant computeFooterSummary(int column);
    // A column's width when it keeps its own: the window's, else its field's.
    ColumnWidthRange ownColumnWidth(int column) const;
    // Sharing the width, each visible column takes its share in proportion to its own.
    void shareColumnWidths();

    DataSetTreeModel* m_model;
    QSet<QString> m_expandedKeys;
    GridFooter* m_footer = nullptr;
    GridFooterSummaries m_summaries;
    bool m_followingDataSet = false;
    bool m_sharingWidths = false;
    bool m_sortable = true;
    int m_tag = 0;
    GridLines m_gridLines = glNone;
    LookAndFeel m_look = lfStandard;
    QWidget* m_indicator = nullptr;               // made when first shown
    GridColumnSelector* m_columnSelector = nullptr; // made when first shown
    QList<GridColumn> m_designedColumns;
    GridIncrementalSearch m_incrementalSearch;
};

#pragma once

#include "midas/ClientDataSet.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridColumn.h"
#include "vcl/grid/GridFooterSummaries.h"
#include "vcl/grid/GridIncrementalSearch.h"
#include "vcl/grid/GridSummary.h"
#include "vcl/grid/GridViewOptions.h"
#include "common/Variant.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <vector>

class GridColumnSelector;
class GridFooter;
class QEvent;
class QKeyEvent;
class QMenu;
class QItemSelection;
class QResizeEvent;
class QShowEvent;
class QModelIndex;
class QWidget;
class TDataSource;

// A grid's table view over a data source: columns bound to fields, the
// dataset's cursor as the focused row (both ways), sorting by a header click
// through the dataset's index, best fit, in-grid editing of chosen columns
// through the dataset's Edit and Post, and a selection of rows.
class GridTableView : public QTableView
{
    Q_OBJECT

public:
    // Rows read to size a column; the rest of a large dataset is not touched.
    static constexpr int BestFitSampleRows = 200;

    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;

    DataSetTableModel* DataController() const { return m_model; }
    TDataSource* DataSource() const { return m_model->DataSource(); }
    void SetDataSource(TDataSource* source);
    TClientDataSet* DataSet() const { return m_model->DataSet(); }

    // ---- columns
    const QList<GridColumn>& Columns() const { return m_model->Columns(); }
    void SetColumns(const QList<GridColumn>& columns);
    int AddColumn(const GridColumn& column);
    // A plain column for each named field, in order.
    void AddFieldColumns(std::initializer_list<const char*> fieldNames);
    // A column for each visible field of the open dataset.
    void CreateAllItems();
    // -1 when no column shows the field.
    int ColumnByFieldName(const QString& fieldName) const { return m_model->ColumnOfField(fieldName); }
    void SetColumnVisible(int column, bool visible);
    // Widens or narrows the column to its caption and the texts of a bounded
    // sample of rows: the visible ones first, then rows spread over the dataset.
    void ApplyBestFit(int column);
    void ApplyBestFitAll();
    // The columns of these fields, while at the width their fields give
    // them, take the width of their texts once rows are listed: names and
    // descriptions show whole and the grid scrolls sideways for the rest. A
    // width the clerk chose, or a layout restored, stays.
    void SetFitToRows(const QStringList& fieldNames);

    // The window where the clerk shows and hides columns.
    bool ColumnSelectorVisible() const;
    void SetColumnSelectorVisible(bool visible);

    // The columns as the window laid them out, the sorting and groups taken
    // off: what "Restaurar" gives back after the clerk's changes.
    void RestoreDefaultLayout();

    // ---- view options
    bool IndicatorVisible() const;
    void SetIndicatorVisible(bool visible);
    bool HeaderVisible() const;
    void SetHeaderVisible(bool visible);
    // Columns share the width of the grid instead of keeping their own.
    bool ColumnAutoWidth() const;
    void SetColumnAutoWidth(bool autoWidth);
    // Rows grow to show their whole text (every row shown is then measured).
    bool CellAutoHeight() const { return m_cellAutoHeight; }
    void SetCellAutoHeight(bool autoHeight);
    bool GridLinesVisible() const { return showGrid(); }
    void SetGridLinesVisible(bool visible) { setShowGrid(visible); }
    GridViewOptions& ViewOptions() { return m_viewOptions; }
    const GridViewOptions& ViewOptions() const { return m_viewOptions; }

    // The table view's name, which the layout files store: the one set, else
    // the grid's with "grd" turned into "tv" (grid grdBrowser, view tvBrowser).
    QString ViewName() const;
    void SetViewName(const QString& name) { m_viewName = name; }
    // The class the layout files name a data-bound table view by.
    static QString ViewClassName() { return QStringLiteral("TcxGridDBTableView"); }

    // Not 0: the grid's owner handles its right clicks itself (no grid menu).
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // What lies at a point of the grid (its own coordinates), in the codes the
    // grid menus test: a data cell, a column header, the footer or one of its
    // cells, a group footer cell. A group's summaries show in its row, so that
    // row is its group footer while group footers are on ("Pie de grupo").
    enum HitCode
    {
        htNone = 0,
        htCell = 4,
        htColumnHeader = 9,
        htFooter = 12,
        htFooterCell = 13,
        htGroupFooter = 14,
        htGroupFooterCell = 15
    };
    struct HitInfo
    {
        HitCode code = htNone;
        int column = -1;
        int row = -1;
    };
    HitInfo HitTest(const QPoint& position) const;

    // ---- sorting
    // Qt::AscendingOrder or Qt::DescendingOrder; column -1 removes the sorting.
    void SortByColumn(int column, Qt::SortOrder order);
    bool Sortable() const { return m_sortable; }
    void SetSortable(bool sortable) { m_sortable = sortable; }

    // ---- grouping (every group expanded)
    void SetGroupFields(const QStringList& fieldNames) { m_model->SetGroupFields(fieldNames); }
    const QStringList& GroupFields() const { return m_model->GroupFields(); }
    void GroupByColumn(int column) { m_model->GroupByColumn(column); }
    void SetGroupSummary(int column, TcxSummaryKind kind) { m_model->SetGroupSummary(column, kind); }
    // Each group closes with a footer row of its summaries, always shown.
    bool GroupFootersVisible() const { return m_model->GroupFooters(); }
    void SetGroupFootersVisible(bool visible);

    // ---- detail level: a click on a row's mark, or "+" and "-", opens and closes it
    void SetDetailLevel(TDataSource* detailSource, const QString& masterKeyField, const QString& detailKeyField,
                        const QList<GridColumn>& detailColumns)
    {
        m_model->SetDetailLevel(detailSource, masterKeyField, detailKeyField, detailColumns);
    }
    void ExpandAll(bool expanded) { m_model->ExpandAll(expanded); }

    // ---- filter
    void SetFilterCriteria(const QList<GridFilterCriterion>& criteria) { m_model->SetFilterCriteria(criteria); }
    const QList<GridFilterCriterion>& FilterCriteria() const { return m_model->FilterCriteria(); }

    // The clerk's filter by the values of a column: the list offers "(Todos)"
    // and the column's values (at most FilterValueLimit); choosing one keeps
    // the rows holding it, on top of the other columns' criteria.
    static constexpr int FilterValueLimit = 500;
    QMenu* PopupColumnFilter(int column, const QPoint& globalPosition);
    void FilterColumnByValue(int column, const Variant& value);
    void ClearColumnFilter(int column);

    // ---- selection
    bool MultiSelect() const;
    void SetMultiSelect(bool multiSelect);
    int SelectedRowCount() const;
    // Positions of the selected data rows in the dataset's order, ascending
    // (group rows are not records).
    std::vector<int> SelectedRows() const;
    QList<TBookmark> SelectedBookmarks() const;
    void SelectAllRows();
    void ClearRowSelection();

    // ---- footer
    bool FooterVisible() const;
    void SetFooterVisible(bool visible);
    TcxSummaryOptions SummaryOptions() const { return m_model->SummaryOptions(); }
    void SetSummaryOptions(TcxSummaryOptions options);
    // Raises for a kind the column's field does not allow.
    void SetFooterSummary(int column, TcxSummaryKind kind);
    // Over every row of the dataset, or over the selected ones with
    // soSelectedRecords; computed when first asked after a change.
    Variant FooterSummaryValue(int column);
    QString FooterSummaryText(int column);
    Qt::Alignment ColumnAlignment(int column) const { return m_model->ColumnAlignment(column); }

    // Set: Down on the last row appends a row through it (the window's rules
    // for a new row), after the cell being edited is written; Down on a last
    // row just appended and left untouched stays there. Unset: the grid does
    // not append.
    void SetAppendRow(std::function<void()> appendRow) { m_appendRow = std::move(appendRow); }
    // Appends a row by that rule; false when the grid does not append.
    bool AppendRow();

    // Typing in a read-only grid moves to the first row whose text in the
    // focused column starts with what was typed.
    void keyboardSearch(const QString& search) override;

    // Esc while something of the grid is pending (a cell being edited, a row
    // typed in place and not yet posted) is the grid's before any action of
    // its window: it cancels the cell, then the row. So is the button key
    // (F4, Alt+Down) on a button column's cell: it presses the button.
    bool TakesKey(const QKeyEvent& key) const;

    // A cell's editor holds a value its field refused, for the clerk to mend.
    bool HoldsRefusedValue() const { return !m_refusedEditor.isNull(); }
    // A cell's value is being written; a message about it may be open.
    bool WritingCell() const { return m_committing; }

    using QTableView::edit;

signals:
    void sortingChanged(int column, Qt::SortOrder order);
    // A column's filter was set or cleared, by the clerk or by the window.
    void filterChanged();
    // A cell's editor handed its value to the field, which took or refused it.
    void cellWritten();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void applyColumnLayout();
    void fitDefaultWidths();
    void fitColumnsToRows();
    void spanGroupRows();
    // A group's heading wider than the grid wraps: its row grows to show it whole.
    void fitGroupRowHeights();
    std::vector<int> selectedViewRows() const;
    void summariesChanged();
    bool buttonCellTakes(const QKeyEvent& key) const;
    Variant computeFooterSummary(int column);
    void followDataSetCursor(int row);
    void headerClicked(int section);
    void rowMarkClicked(int row);
    int textWidth(const QModelIndex& index) const;
    // What the cell's text would widen by if its row turned bold.
    int boldExtraWidth(const QModelIndex& index) const;
    void bestFit(int column, bool roomForBold);
    // Down on the last row; true when it was the grid's to take.
    bool appendOnDown();
    // Esc over a row being inserted or edited cancels it; true when it did.
    bool cancelOnEscape();
    // Rows are typed here: some column is edited in the grid, or it appends.
    bool editsInPlace() const;
    // A row being inserted or edited in the grid, not yet posted.
    bool rowPending() const;
    // Writes the editor's value to its cell and closes it; false when the
    // field refused the value, the editor then staying open with it.
    bool commitAndClose(QWidget* editor);
    // The editor still holds the value its field refused.
    bool holdsRefusedValue(QWidget* editor) const;
    // Back to the cell whose value was refused, its editor with the focus.
    void stayOnRefusedCell(const QModelIndex& cell);

    DataSetTableModel* m_model;
    bool m_sortable = true;
    bool m_followingDataSet = false;
    bool m_groupRowsSpanned = false;
    bool m_tallGroupRows = false;
    bool m_cellAutoHeight = false;
    bool m_applyingLayout = false;
    GridViewOptions m_viewOptions;
    int m_tag = 0;
    QString m_viewName;
    QList<GridColumn> m_designedColumns;
    QStringList m_fitToRows;
    GridFooter* m_footer = nullptr;
    GridColumnSelector* m_columnSelector = nullptr; // made when first shown
    GridFooterSummaries m_summaries;
    GridIncrementalSearch m_incrementalSearch;
    std::function<void()> m_appendRow;
    int m_focusedColumn = 0;
    // A value being written: closing the editor waits for the answer, and a
    // write asked meanwhile (the editor losing the focus to the error box)
    // is not made twice.
    bool m_committing = false;
    QPointer<QWidget> m_refusedEditor;
    QVariant m_refusedValue;
};

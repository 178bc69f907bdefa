#pragma once

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "vcl/grid/GridCellStyle.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridColumn.h"
#include "vcl/grid/GridDetailLink.h"
#include "vcl/grid/GridRowDisplay.h"
#include "vcl/grid/GridRowLocator.h"
#include "vcl/grid/GridRowMap.h"
#include "vcl/grid/GridSortIndex.h"
#include "vcl/grid/GridSummary.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TField;

// The one bridge from a dataset to a view: rows are the dataset's rows in its
// current index and filter order, read on demand through the dataset's record
// switch (the cursor never moves to paint), and the row being inserted, where
// it will land until it is posted. It follows the dataset through a
// data link: inserts, deletes, posts, scrolls and re-orders arrive as one
// change, after which the rows held by the view (current row, selection) are
// found again by their bookmarks.
class DataSetTableModel : public QAbstractTableModel, private TDataLink
{
    Q_OBJECT

public:
    using CellStyleEvent = GridCellStyleEvent;

    explicit DataSetTableModel(QObject* parent = nullptr);
    ~DataSetTableModel() override;

    using TDataLink::DataSet;
    using TDataLink::DataSource;
    void SetDataSource(TDataSource* source);

    const QList<GridColumn>& Columns() const { return m_columns; }
    void SetColumns(const QList<GridColumn>& columns);
    // A column for each visible field of the open dataset.
    void CreateAllItems();
    GridColumn& Column(int column) { return m_columns[column]; }
    // -1 when no column shows the field.
    int ColumnOfField(const QString& fieldName) const;
    // The bound field, or nullptr while the dataset is closed or lacks it.
    TField* FieldOf(int column) const;

    void SetCellStyle(CellStyleEvent event);
    // The column's own alignment, else its field's.
    Qt::Alignment ColumnAlignment(int column) const;

    // The row of the dataset's cursor (the row being inserted while there is
    // one), -1 when it has none.
    int CurrentRow() const;
    // Moves the dataset's cursor (posting a pending edit or insert first, or
    // cancelling one left untouched).
    void SetCurrentRow(int row);
    // An invalid bookmark for a group row; the row being inserted has the
    // bookmark it will have once posted.
    TBookmark BookmarkAt(int row);
    // The dataset position a row shows, -1 for a group row.
    int PositionOfRow(int row) const;
    // The first dataset position whose text in the column starts with text,
    // case aside; -1 when none does (or the column shows no field).
    int FindPositionStartingWith(int column, const QString& text) const;

    // Orders the dataset by the column's field through one index of its own;
    // Qt::AscendingOrder or Qt::DescendingOrder, or clears it with column -1.
    // On a closed dataset the order (with the groups) waits for it to open,
    // as a layout loaded when a window is created does.
    void SortByColumn(int column, Qt::SortOrder order);
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    // Groups the rows by the fields, outer first, through the dataset's index
    // (after them comes the sorted column); every group is expanded. An empty
    // list takes the grouping off.
    void SetGroupFields(const QStringList& fieldNames);
    const QStringList& GroupFields() const { return m_groupFields; }
    // Groups by the column's field after the groups there are.
    void GroupByColumn(int column);
    const GridRowMap& RowMap() const { return m_rowMap; }
    // Shown in each group's row, over the group's rows; raises for a kind the
    // column's field does not allow.
    void SetGroupSummary(int column, TcxSummaryKind kind);
    // Each group closes with a footer row holding its summaries under their
    // columns, in place of the group row's summary text.
    void SetGroupFooters(bool shown);
    bool GroupFooters() const { return m_rowMap.GroupFooters(); }
    // soNullIgnore applies to group summaries; the selection belongs to the views.
    TcxSummaryOptions SummaryOptions() const { return m_summaryOptions; }
    void SetSummaryOptions(TcxSummaryOptions options);

    // Keeps the rows meeting every criterion, through the dataset's filter and
    // on top of the filter the dataset had; an empty list gives that back.
    void SetFilterCriteria(const QList<GridFilterCriterion>& criteria);
    const QList<GridFilterCriterion>& FilterCriteria() const { return m_filterCriteria; }
    // The different values of the column's field over the rows shown, in the
    // index order of values; at most limit of them (a filter list stays short).
    QList<GridColumnValue> ColumnValues(int column, int limit) const;

    // ---- detail level
    // Shows under each expanded row a caption row and the rows of the detail
    // source whose detailKeyField equals the row's masterKeyField, in the
    // detail's own columns (as many as the grid has columns).
    void SetDetailLevel(TDataSource* detailSource, const QString& masterKeyField, const QString& detailKeyField,
                        const QList<GridColumn>& detailColumns);
    // A dataset row that has detail rows.
    bool CanExpand(int row) const;
    // Some row carries its expand mark in the row header.
    bool RowsMarked() const { return !m_detailsByKey.isEmpty(); }
    bool Expanded(int row) const;
    void SetExpanded(int row, bool expanded);
    // Every row with detail rows, or none.
    void ExpandAll(bool expanded);

    // Takes note of the rows the views hold now (their persistent indexes and
    // the rows heldRows gives), so that they are found again after the dataset
    // changes; a held row the model did not take note of is let go. The views
    // call it when their selection moves.
    void RememberPersistentRows();
    // The rows a view holds besides its persistent indexes: a selection keeps
    // only the corners of its ranges as persistent indexes.
    void SetHeldRows(std::function<std::vector<int>()> heldRows);

    // The last value written to a cell was refused (its field or its dataset
    // raised, and the clerk was shown why); asking forgets it.
    bool TakeRefusal() { return std::exchange(m_valueRefused, false); }

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A large dataset is shown to the views a part at a time, as they scroll.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The dataset's cursor moved to row (-1: no row).
    void currentRowChanged(int row);
    // A criterion of the grid's filter was set, changed or taken off.
    void filterChanged();

protected:
    // TDataLink
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField* field) override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    void resetFromDataSet();
    void buildRowMap();
    std::vector<GridDetailRows> readDetails() const;
    void detailChanged();
    void announceRowMarks();
    QString masterKeyAt(int position) const;
    QVariant detailData(const GridInsertedRow& row, int column, int role) const;
    void resolveFields();
    bool validIndex(const QModelIndex& index) const;
    int dataSetRowCount() const;
    // The row being inserted at position -1.
    const GridRowDisplay* cachedRow(int position) const;
    std::vector<TField*> columnFields() const;
    QString columnCaption(int column) const;
    bool columnEditable(int column) const;
    bool cellEditable(const QModelIndex& index) const;
    void followRowChanges();
    // The dataset position the views must be shown: where a row is being
    // inserted, else the cursor's; -1 for none.
    int positionToShow() const;
    // The row of the dataset's cursor: the row being inserted while there is one.
    int cursorRow() const;
    // How many dataset positions the views get so that positionToReach is among them.
    int rowsToShow(int positionToReach);
    void showPositions(int positions);
    std::vector<GridGroupRow> readGroups() const;
    // The columns with a group summary their field allows.
    std::vector<int> groupSummaryColumns() const;
    // The group row's summary text and each column's summary text.
    std::pair<QString, std::vector<std::pair<int, QString>>> groupSummaries(const GridGroupRow& group,
                                                                            const std::vector<int>& columns) const;
    // After values changed in place: the groups of the row a post wrote, or
    // every group when the rows changed are not known.
    void summarizeGroupsAgain(bool onlyPostedRow);
    QVariant groupData(const GridGroupRow& group, int column, int role) const;
    QVariant groupFooterData(const GridGroupRow& group, int column, int role) const;
    TField* orderableField(const QString& fieldName) const;
    void applyOrder(const QStringList& groupFields, const QString& sortField, Qt::SortOrder order);
    void applyPendingOrder();
    // The source may be given its dataset after the view was linked to it.
    void adoptDataSet();
    void forgetCachedRows();
    void rowsPlaced();
    // The rows stand where they were placed: only their texts may differ.
    bool rowsInPlace() const;
    // The change announced is the post of the row noted when it began.
    bool onlyPostedRowChanged() const;

    QList<GridColumn> m_columns;
    std::vector<int> m_fieldIndexes; // per column; -1 when unbound
    CellStyleEvent m_cellStyle;
    int m_rowCount = 0;       // rows shown to the views, group rows included
    int m_shownPositions = 0; // dataset positions among them
    int m_dataSetRows = 0;    // rows of the dataset when last seen
    // The dataset's order when its rows were last placed, and whether it was
    // browsing then (no row being inserted).
    quint64 m_viewStamp = 0;
    bool m_placedWhileBrowsing = false;
    // The row a post under way writes and the change log's length before it.
    TBookmark m_postedRow;
    int m_logBeforePost = -1;
    int m_rowLimit = 0;
    bool m_fetchPending = false;
    int m_currentRow = -1;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    GridSortIndex m_sortIndex;
    QStringList m_groupFields;
    bool m_orderPending = false;   // sort and groups set while the dataset was closed
    bool m_applyingPendingOrder = false;
    TcxSummaryOptions m_summaryOptions = 0;
    QList<GridFilterCriterion> m_filterCriteria;
    QString m_ownFilter; // the dataset's filter before the grid's criteria
    bool m_ownFiltered = false;
    GridRowMap m_rowMap;
    TClientDataSet* m_orderedDataSet = nullptr; // the dataset the order and groups belong to
    std::unique_ptr<GridDetailLink> m_detailLink;
    QString m_masterKeyField;
    QString m_detailKeyField;
    QList<GridColumn> m_detailColumns;
    std::vector<TField*> m_detailFields;
    QHash<QString, std::vector<int>> m_detailsByKey; // detail positions by master key
    QSet<QString> m_expandedKeys;
    QHash<int, TBookmark> m_persistentRows;
    std::function<std::vector<int>()> m_heldRows;
    GridRowLocator m_locator;
    mutable QHash<int, GridRowDisplay> m_rowCache; // by position
    bool m_valueRefused = false;
};

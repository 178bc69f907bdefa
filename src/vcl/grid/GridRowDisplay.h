#pragma once

#include "midas/ClientDataSet.h"
#include "vcl/grid/GridCellStyle.h"
#include "vcl/grid/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>

#include <functional>
#include <vector>

class TField;

// Runs with the row as the dataset's active record: fields read its values.
using GridCellStyleEvent = std::function<void(TClientDataSet& dataSet, const GridColumn& column, GridCellStyle& style)>;

// What a view shows of one row of a dataset, read in one pass through the
// dataset's record switch (the cursor does not move).
struct GridRowDisplay
{
    QStringList texts;
    std::vector<signed char> checks; // -1 not a check column, 0 unchecked, 1 checked
    std::vector<GridCellStyle> styles;

    // The display, check-state, font and colour roles of a cell; others are invalid.
    QVariant cellData(const GridColumn& column, int columnIndex, int role) const;
};

// What a grid shows of a field: its display text, except that a memo shows
// its first line (unless the field's own text handler decides).
QString GridCellText(const TField& field);

// What a cell's editor shows of a field: its text as an editor reads it
// (the field's edit format). A number whose display format decorates it
// (a currency sign, thousands, a blank zero) and that has no edit format
// shows bare, with the decimals its display format shows, so that the text
// reads back as the same value.
QString GridEditText(const TField& field);

// fields: the field of each column, nullptr for a column without one.
GridRowDisplay ReadGridRow(TClientDataSet& dataSet, int position, const QList<GridColumn>& columns,
                           const std::vector<TField*>& fields, const GridCellStyleEvent& cellStyle);
// The same of the dataset's active record as it stands (a row being inserted).
GridRowDisplay ReadGridActiveRow(TClientDataSet& dataSet, const QList<GridColumn>& columns,
                                 const std::vector<TField*>& fields, const GridCellStyleEvent& cellStyle);

// The field of each column in the open dataset, nullptr where it has none.
std::vector<TField*> BindGridColumns(TClientDataSet* dataSet, const QList<GridColumn>& columns);
// A column for each visible field (nested datasets have none).
QList<GridColumn> GridColumnsOfFields(const TClientDataSet& dataSet);

// The column's own alignment, else its field's.
Qt::Alignment GridColumnAlignment(const GridColumn& column, const TField* field);

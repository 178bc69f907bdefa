#pragma once

#include "vcl/grid/GridColumn.h"

#include <QList>

#include <initializer_list>
#include <utility>

// A grid column of the field under the clerk's caption (empty: the field's).
GridColumn CaptionedColumn(const char* FieldName, const char* Caption = nullptr, bool Editable = false,
                           bool Check = false);
// The columns of the fields, in order, each with its caption.
QList<GridColumn> CaptionedColumns(std::initializer_list<std::pair<const char*, const char*>> Columns);
// A column the grid keeps hidden: the painters read only the view's fields.
GridColumn HiddenColumn(const char* FieldName);

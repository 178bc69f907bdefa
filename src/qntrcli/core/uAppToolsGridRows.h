#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

#include <QString>

class GridTableView;

// Opening + the sum of debit - credit over the view's rows from RowIndex up to
// the first, stopping at a row that is not a record (a group's row). Writes nothing.
Currency CalcGridRunningBalance(GridTableView* View, int RowIndex, const QString& DebitField, Currency Opening,
                                const QString& CreditField);
// IDs := an array of the field's integer values over the selected rows. With
// no row selected, warns (Message, or the usual text when empty) and aborts
// the caller's action silently.
void GetSelectedIDs(GridTableView* View, const QString& FieldName, const QString& Message, Variant& IDs);

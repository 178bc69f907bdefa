#pragma once

#include "common/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

class GridTableView;
class TClientDataSet;

// What the member generation windows share: the period boxes and the
// members the clerk selected.

// "Enero" to "Diciembre".
const QStringList& GenMonthNames();
// The first day of the month (1 to 12) of the year.
TDateTime GenPeriodo(int Month, int Year);
// "Marzo de 2024".
QString GenPeriodoText(int Month, int Year);
// The selected rows' CLI_ID, in the grid's selection order; the current
// row stays where it was.
QList<int> SelectedClientIDs(GridTableView& Grid, TClientDataSet& Rows);

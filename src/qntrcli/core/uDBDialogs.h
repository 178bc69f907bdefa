#pragma once

#include "ClientDataSet.h"

#include <QList>
#include <QString>

class GridTableView;

// The question before deleting one row, or several.
QString DeleteConfirmText(int RowCount);
// Asks (one text for one row, another for several) and, on yes, deletes the
// rows and applies them at once, discarding every pending change of the
// dataset when the server rejects any. Nothing happens without rows.
void DeleteSelectedConfirm(TClientDataSet& DataSet, const QList<TBookmark>& Selected);
// The same for the rows selected in a grid.
void DeleteSelectedConfirm(GridTableView& Grid);

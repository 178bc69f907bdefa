#pragma once

#include "midas/ClientDataSet.h"
#include "common/Variant.h"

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

// Asks before throwing away the changes of a record ("El registro de What ha
// cambiado..."); True when the user confirms.
bool ConfirmCancelChanges(const QString& What);
// Deletes the current row, first asking when Ask, and applies it when Apply;
// False when the user said no.
bool DeleteRecordConfirm(TClientDataSet& DataSet, bool Apply, bool Ask);
// Opens DataSet on the one row its parameter selects, asks, deletes and
// applies it and refreshes Other; DataSet is closed again in every case.
void DeleteByParamConfirm(TClientDataSet& DataSet, const QString& ParamName, const Variant& Value,
                          TClientDataSet* Other);

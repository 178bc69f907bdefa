#pragma once

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QScopeGuard>
#include <QString>

// Opens Record on the row whose key parameter is Key (-1 for a new row), runs
// the record dialog in Mode and closes Record again; the dialog's modal result.
template <class Dialog>
int RunRecordDialog(TFBClientDataSet& Record, const char* KeyParam, int Key, TDataDialogMode Mode)
{
    Record.Close();
    Record.Params().ParamByName(QString::fromLatin1(KeyParam)).SetAsInteger(Key);
    Record.Open();
    const auto closeAtEnd = qScopeGuard([&Record] { Record.Close(); });
    switch (Mode) {
    case dmInsert:
        return ExecuteInsert<Dialog>(false);
    case dmEdit:
        return ExecuteEdit<Dialog>(false);
    default:
        ExecuteView<Dialog>();
        return 0;
    }
}

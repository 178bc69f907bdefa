#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Funciones": the stored script functions, searchable by description.
// Insert, edit and view run the function dialog on TMDG.tbExtFunction.
class TwndExtFunctions : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndExtFunctions(QWidget* owner = nullptr);

    TFBClientDataSet* const tbExtFunctions;
    TDataSource* const dsExtFunctions;

    // The dialog's modal result; the record dataset is closed in every case.
    static int InsertExtFunction();
    // On OK the list's current row is read again from the server.
    static int EditExtFunction(TFBClientDataSet& List);
    static void ViewExtFunction(TFBClientDataSet& List);

    // The columns the browser and the picker show, on rdmMDG's list.
    static void BindExtFunctionList(TCustomSearchBrowser& Form, TFBClientDataSet& List, TDataSource& Source);

protected:
    void FormCreate() override;
};

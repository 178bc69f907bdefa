#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TAction;
class TDataSource;
class TFBClientDataSet;

// "Presupuesto": the instalment budgets made while the list is open; they
// live in a client-side table emptied each time the list is created.
class TdlgCliPresups : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliPresups(QWidget* owner = nullptr);

    TDataSource* const dsCliPresup;
    GridTableView* const tvCliPresup;
    TAction* const acNew;
    TAction* const acDel;
    TAction* const acPrint;

protected:
    void FormCreate() override;
    void AfterShow() override;
};

#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/accounting/AccountingCatalogBrowser.h"

class GridTableView;
class TDataSource;
class TFBClientDataSet;
class TTabSheet;

// "Ejercicios contables": the fiscal years with their state, chart,
// tolerance and rounding account, and on their second page the current
// year's sub-periods.
class TwndCblEjercicios : public TwndCblCatalog
{
    Q_OBJECT

public:
    explicit TwndCblEjercicios(QWidget* owner = nullptr);

    TFBClientDataSet* const tbSubper;
    TDataSource* const dsSubper;
    TTabSheet* tsSubperiodos = nullptr;
    GridTableView* grdSubper = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void showSubPeriods();

    TSharedConnection m_shcMDB;
};

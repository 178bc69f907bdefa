#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/accounting/AccountingCatalogBrowser.h"

class GridTableView;
class TDataSource;
class TFBClientDataSet;
class TTabSheet;

// "Modelos": the accounting models, and on their second page the accounts
// each line of the current model names through its group, on its side. A
// model with lines is not deleted.
class TwndCblModelos : public TwndCblCatalog
{
    Q_OBJECT

public:
    explicit TwndCblModelos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbModelCtas;
    TDataSource* const dsModelCtas;
    TTabSheet* tsCuentas = nullptr;
    GridTableView* grdCuentas = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void showAccounts();

    TSharedConnection m_shcMDB;
};

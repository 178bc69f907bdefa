#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TNavBarGroup;
class TTabSheet;

// "Cuentas contables - Objetos de negocio": the kinds of business objects
// on the side, the instances of the chosen kind (as its stored query lists
// them), the assignments of the current instance and those of the whole
// kind. Accounts are assigned to the selected instances at once.
class TwndCblBzo : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCblBzo(QWidget* owner = nullptr);

    TFBClientDataSet* const tbBizObj;
    TFBClientDataSet* const tbItems;
    TDataSource* const dsItems;
    TFBClientDataSet* const tbAsignaciones;
    TDataSource* const dsAsignaciones;
    TFBClientDataSet* const tbVwCblBzo;
    TDataSource* const dsVwCblBzo;
    TTabSheet* tsAsignaciones = nullptr;
    TTabSheet* tsCuentas = nullptr;
    QLabel* lbInstancia = nullptr;
    GridTableView* grdAsignaciones = nullptr;
    GridTableView* grdCuentas = nullptr;
    TNavBarGroup* nbBizObj = nullptr;

    int BzoID() const { return m_bzoID; }
    // Loads the instances of a kind and shows them.
    void SetBzoID(int BzoID);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void loadPage();
    void describeInstances();
    void assign();
    void editAssignment();
    void deleteAssignment();
    QString instanceDescription() const;

    TSharedConnection m_shcMDB;
    int m_bzoID = -1;
};

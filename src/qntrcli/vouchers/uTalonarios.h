#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;
class TTabSheet;

// "Talonarios": the voucher books with what numbers and prints them, and the
// books each user has at each computer.
class TwndTalonarios : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndTalonarios(QWidget* owner = nullptr);

    TFBClientDataSet* const tbTalonarios;
    TDataSource* const dsTalonarios;
    // Read again whenever their page is shown.
    TFBClientDataSet* const tbPcUsrTal;
    TDataSource* const dsPcUsrTal;
    TTabSheet* tsPcUsrTal() const { return m_tsPcUsrTal; }
    GridTableView* grdPcUsrTal() const { return m_grdPcUsrTal; }

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void declareFields();
    void addAssignmentsPage();
    void insertBook();
    void editBook();

    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDQ;
    TTabSheet* m_tsPcUsrTal = nullptr;
    GridTableView* m_grdPcUsrTal = nullptr;
};

// The calculated columns of a books list row.
void TalonariosCalcFields(TClientDataSet& DataSet);

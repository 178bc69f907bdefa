#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TClientDataSet;
class TDataSource;
class TFBClientDataSet;
class GridTableView;
class TTabSheet;

// The workstations known to the system ("Computadoras"), each with its
// fiscal printer.
class TwndPcs : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPcs(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPcs;
    TDataSource* const dsPcs;
    // The voucher books of each user at each computer, read again whenever
    // their page is shown.
    TFBClientDataSet* const tbPcUsrTal;
    TDataSource* const dsPcUsrTal;
    TTabSheet* tsPcUsrTal() const { return m_tsPcUsrTal; }
    GridTableView* grdPcUsrTal() const { return m_grdPcUsrTal; }

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void declareFields();
    void pcsCalcFields(TClientDataSet& DataSet);
    void addAssignmentsPage();

    TSharedConnection m_shcMDG;
    TSharedConnection m_shcMDQ;
    TTabSheet* m_tsPcUsrTal = nullptr;
    GridTableView* m_grdPcUsrTal = nullptr;
};

// The computer's insert, edit and view routines on the general catalogs
// module's record; an edit confirmed with OK re-reads the list's row.
void InsertPc();
void EditPc(TFBClientDataSet& List);
void ViewPc(TFBClientDataSet& List);

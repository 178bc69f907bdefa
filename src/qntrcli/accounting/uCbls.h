#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uTreeBrowser.h"

class QCheckBox;
class TComboBox;
class TDataSource;
class TFBClientDataSet;

// "Cuentas Contables": the account tree of the default chart. A new account
// hangs from the current one (none for a first-level account when the tree
// is empty); inactive accounts show only on request.
class TwndCbls : public TTreeBrowser
{
    Q_OBJECT

public:
    explicit TwndCbls(QWidget* owner = nullptr);

    // The account operations other windows call on their own lists.
    static int InsertCbl(int ParentID);
    static bool EditCbl(TFBClientDataSet& DataSet);
    static void ViewCbl(TFBClientDataSet& DataSet);

    TFBClientDataSet* const tbCbls;
    TDataSource* const dsCbls;
    TComboBox* cbCblPlan = nullptr;
    QCheckBox* chkInactivas = nullptr;
    TAction* const acShowGrupo;

    bool ShowGrupo() const { return m_showGrupo; }
    int CblPlanID() const { return m_cblPlanID; }
    // Shows another chart's tree; 0 or less falls back to the default chart.
    void SetCblPlanID(int CblPlanID);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void openTree();
    void applyFilter();
    void insertAccount();
    void deleteAccount();

    TSharedConnection m_shcMDB;
    int m_cblPlanID = -1;
    bool m_showGrupo = false;
};

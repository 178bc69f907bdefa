#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TLabel;

// "Evolución de Valores": the value-state rules grouped by value type, with
// the processes that take each rule below. Anyone may look at a rule; only a
// system administrator adds or changes one. Rules are never removed here.
class TwndValEstEvol : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndValEstEvol(QWidget* owner = nullptr);

    TFBClientDataSet* const tbVwValEstEvol;
    TDataSource* const dsVwValEstEvol;
    TFBClientDataSet* const tbValEstEvolPrc;
    TDataSource* const dsValEstEvolPrc;
    TAction* const acFullExpand;
    TAction* const acFullCollapse;
    TLabel* lblProcesos = nullptr;
    GridTableView* grdProcesos = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void readRules();
    void readProcesses();
    // The rule dialog over the current rule (-1: a new one); true on OK.
    bool runRule(int Mode, int ValEstEvolID);
    bool permitted() const;

    TSharedConnection m_shcMDG;
};

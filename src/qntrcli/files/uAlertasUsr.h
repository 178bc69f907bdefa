#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QWidget;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TLabel;

// "Alertas de usuario": the alerts the session's user receives, each in its
// priority's colour, and below the executions of the current one, unread
// ones in bold. Read only; an execution opens to be read and noted.
class TwndAlertasUsr : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndAlertasUsr(QWidget* owner = nullptr);

    TFBClientDataSet* const tbUsrAlertas;
    TDataSource* const dsUsrAlertas;
    TFBClientDataSet* const tbAlertasDet;
    TDataSource* const dsAlertasDet;
    TAction* const acAlertaDetLog;
    TLabel* lblEjecuciones = nullptr;
    GridTableView* grdAlertasDet = nullptr;

    // The live detail of the current alert; nothing when its indicator has
    // no value.
    void ViewAlertaDet();
    // The current execution in its dialog; the row is read again on OK.
    void ShowAlertaDetLog();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void readExecutions();
    bool executionsListed() const;

    TSharedConnection m_shcMDU;
    TSharedConnection m_shcMDG;
};

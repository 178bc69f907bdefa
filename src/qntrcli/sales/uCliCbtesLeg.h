#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QPushButton;
class TAction;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTabSheet;

// "Comprobantes de legalización": the user's legalizations issued in a range
// of dates, and those still to be notified to the notaries' registry; a new
// one is issued, reprinted, annulled (several at once) or notified again
// from here.
class TwndCliCbtesLeg : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCbtesLeg(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesLeg;
    TDataSource* const dsCbtesLeg;
    TFBClientDataSet* const tbCbtesLegPend;
    TDataSource* const dsCbtesLegPend;
    TTabSheet* tsPendientes = nullptr;
    GridTableView* tvCbtesLegPend = nullptr;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TCheckBox* const chkAnulados;

    TAction* const acConsulta;
    TAction* const acConsultarPend;
    TAction* const acRePrint;
    TAction* const acCbteAnular;
    TAction* const acNotificarCFNA;

    void Consulta();
    void ConsultarPend();
    void RePrint();
    void CbteAnular();
    void NotificarCFNA();
    // Refreshes the list of the tab shown.
    void RefreshActive();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void addPendingTab();
    void addNavGroups();
    bool pendingShown() const;
    GridTableView* activeGrid() const;
    TFBClientDataSet* activeDataSet() const;
    // The chosen vouchers of the tab shown and their sheets; warns and
    // aborts when none is chosen.
    Variant selectedIds(QStringList* Sheets = nullptr) const;
};

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <QList>

#include <functional>

class GridTableView;
class QLabel;
class QProgressBar;
class TAction;
class TCheckBox;
class TCurrencyEdit;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TTabSheet;
class TTextEdit;

// "Clientes - Caja de Ahorro": the members' savings accounts, the movements
// of the current one between two dates with their running balance, those
// still pending crediting, the account vouchers for it, the savings reports
// and the interest tools (simulation, generation, rate assignment).
class TwndCliCtasMovCA : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCtasMovCA(QWidget* owner = nullptr);
    ~TwndCliCtasMovCA() override;

    TFBClientDataSet* const tbCliCtas;
    TDataSource* const dsCliCtas;
    TFBClientDataSet* const tbCtasMov;
    TDataSource* const dsCtasMov;
    TFBClientDataSet* const tbCtasMovPend;
    TDataSource* const dsCtasMovPend;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TFBClientDataSet* const tbCbtesClasif;
    TDataSource* const dsCbtesClasif;
    TFBClientDataSet* const tbTasasInt;
    TDataSource* const dsTasasInt;
    TFBClientDataSet* const tbCbteDefPrc;
    TDataSource* const dsCbteDefPrc;

    TAction* const acCliCbteCtaDeposito;
    TAction* const acCliCbteCtaExtraccion;
    TAction* const acCliCbteCtaDebito;
    TAction* const acCliCbteCtaCredito;
    TAction* const acQryExec;
    TAction* const acMovAnular;
    TAction* const acViewCbte;
    TAction* const acPrint;
    TAction* const acGenCtaEstimulo;
    TAction* const acCalcEstimulo;
    TAction* const acSimularCalc;
    TAction* const acAsignarTasa;

    TTabSheet* tsMovimientos = nullptr;
    TTabSheet* tsPendientes = nullptr;
    GridTableView* tvCtasMov = nullptr;
    GridTableView* tvCtasMovPend = nullptr;
    QLabel* lbCuentaMov = nullptr;
    QLabel* lbCuentaPend = nullptr;
    QLabel* lbSaldoIni = nullptr;
    TCurrencyEdit* edSaldoIni = nullptr;
    TCurrencyEdit* edSaldoFin = nullptr;
    TCurrencyEdit* edSaldoPend = nullptr;
    TCurrencyEdit* edSaldoConfirm = nullptr;
    TDateEdit* edFecIni = nullptr;
    TDateEdit* edFecFin = nullptr;
    TCheckBox* chkAnulados = nullptr;
    TLookupComboBox* cbReportes = nullptr;
    TDateEdit* edFecDesde = nullptr;
    TDateEdit* edFecHasta = nullptr;
    TLookupComboBox* cbCbteClasif = nullptr;
    QWidget* pnlGenerar = nullptr;
    TLookupComboBox* cbCbtesTipos = nullptr;
    TDateEdit* edFecImput = nullptr;
    QProgressBar* pgbGenerar = nullptr;
    TCurrencyEdit* edEstimulo = nullptr;
    TLookupComboBox* cbTasaInt = nullptr;
    TTextEdit* edPorcInteres = nullptr;

    // The account of the current row of the accounts grid; -1 for none.
    int CtaID() const;
    TDateTime GetFecIni() const;
    TDateTime GetFecFin() const;
    // The chosen interest definition; -1 for none.
    int GetCbteDefID() const;
    // The imputation date; 1990-01-01 when empty.
    TDateTime GetFecImput() const;
    // The CTA_ID of the selected account rows, in the order they were selected.
    QList<int> SelectedCtaIDs() const;

    void OpenCtasMov(int CTA_ID);
    void OpenCtasMovPend(int CTA_ID);
    void CloseCtasMov();
    void CalcSaldos(int CTA_ID);
    void SetSaldoIniCaption();
    void acMovAnularExecute();
    void acViewCbteExecute();
    void acPrintExecute();
    void acCalcEstimuloExecute();
    void acSimularCalcExecute();
    void acGenCtaEstimuloExecute();
    void acAsignarTasaExecute();
    void GenProgress(int Count);

    // Where "Generar" sends the batch: the voucher module's generation unless set.
    std::function<int(int CbteDefID, const Variant& CtaIDs, TDateTime Fecha)> GenCbtes;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void createMovementTabs();
    void createInterestPanel();
    void createNavGroups();
    void wireActions();
    void openLookups();
    void pcDataChange();
    bool movementsShown() const;
    // The current account's interest rate for the definition; false when the
    // action stops (with the box that says why, if any).
    bool tasaCuenta(int CbteDefID, TDateTime Fecha, Currency& Tasa) const;
    // The chosen definition, the imputation date and the current account's
    // rate for a simulation; false when it stops.
    bool simulationInputs(int& CbteDefID, TDateTime& Fecha, Currency& Tasa) const;
    QString cbteDefCaption() const;
    void setGenerating(bool Generating);

    TSharedConnection m_shcMDQ;
    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDR;
};

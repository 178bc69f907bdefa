#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/credit/CertificateStatement.h"

class GridTableView;
class QLabel;
class QRadioButton;
class TAction;
class TCheckBox;
class TCurrencyEdit;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TTabSheet;
class TfrmOrderComboBox;

// "Clientes - Plazos Fijos": the members' fixed-term accounts and, for the
// current one, the statement of its certificates (each voucher a certificate
// generated, the vouchers that paid it, running balances and the account's
// totals); new certificates and their payment for the account, the viewer of
// any listed voucher and the fixed-term reports.
class TwndCliCtasMovPF : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCtasMovPF(QWidget* owner = nullptr);
    ~TwndCliCtasMovPF() override;

    TFBClientDataSet* const tbCliCtasPF;
    TDataSource* const dsCliCtasPF;
    TFBClientDataSet* const tbCbtesPFOrigen;
    TFBClientDataSet* const tbCertSaldosAux;
    TDataSource* const dsCertSaldosAux;
    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TFBClientDataSet* const tbCbteEstados;
    TDataSource* const dsCbteEstados;

    TAction* const acQryExec;
    TAction* const acViewCbte;
    TAction* const acPrint;

    TCheckBox* chkCtasAbiertas = nullptr;
    TTabSheet* tsCtasMov = nullptr;
    QLabel* lbCuenta = nullptr;
    QRadioButton* rbConSaldo = nullptr;
    QRadioButton* rbPeriodo = nullptr;
    TDateEdit* edFecIni = nullptr;
    TDateEdit* edFecFin = nullptr;
    GridTableView* tvCtasMovPF = nullptr;
    TCurrencyEdit* edTotCapital = nullptr;
    TCurrencyEdit* edTotEstimulo = nullptr;
    TCurrencyEdit* edTotDeposito = nullptr;
    TCurrencyEdit* edTotExtracc = nullptr;
    TCurrencyEdit* edSaldoFinal = nullptr;
    TLookupComboBox* cbReportes = nullptr;
    TDateEdit* edFecDesde = nullptr;
    TDateEdit* edFecHasta = nullptr;
    TfrmOrderComboBox* frmOrder = nullptr;
    TLookupComboBox* cbCbteEstado = nullptr;

    // The account of the current row; -1 for none.
    int CtaID() const;
    void QryExec(int CTA_ID);
    void LoadCertificados(int CTA_ID, TDateTime FecIni, TDateTime FecFin);
    void ShowTotales();
    const CertificateTotals& Totales() const { return m_totales; }

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeSearch() override;

private:
    void createStatementTab();
    void createReports();
    void wireActions();
    void defineStatement();
    void periodoChanged();
    void printExecute();

    TSharedConnection m_shcMDQ;
    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDR;
    CertificateTotals m_totales;
};

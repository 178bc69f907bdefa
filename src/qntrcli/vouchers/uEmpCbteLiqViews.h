#pragma once

#include "qntrcli/vouchers/uCliCbteView.h"

// A settlement of the company's own (reimbursements and the like): the
// vouchers it settled, in the order they were imputed, and its lines.
class TdlgEmpCbteLiqView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteLiqReintView;
    TTabSheet* tsComprobantes = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
    // The settled vouchers' order.
    virtual QString SettledOrder() const { return QStringLiteral("CBTE_CANCEL_ID"); }
};

// A petty-cash settlement: the vouchers paid from the fund, by date, and
// the fund's account.
class TdlgCajaCbteFFView : public TdlgEmpCbteLiqView
{
    Q_OBJECT

public:
    explicit TdlgCajaCbteFFView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteCtas;

protected:
    void InitForm() override;
    void AfterShow() override;
    QString SettledOrder() const override { return QStringLiteral("FEC_EMISION"); }
};

// A rent settlement: one row per rented unit (bold while it has no invoice),
// the invoices it produced and the log of the invoicing.
class TdlgEmpCbteLiqAlqView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqAlqView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteLiqAlq;
    TFBClientDataSet* const tbCbteLiqAlqFact;
    TFBClientDataSet* const tbPrcLogs;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsFacturacion = nullptr;
    TTabSheet* tsLog = nullptr;
    TTextEdit* edPeriodo = nullptr;
    // Opens the invoice of the current unit; nothing for one without.
    void OpenUnitInvoice();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// A service settlement: each client's service with its net, taxes and total.
class TdlgEmpCbteLiqSrvView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrvView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteLiqSrv;
    TTabSheet* tsLiquidacion = nullptr;
    TTextEdit* edPeriodo = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// Registers the company settlement viewers with the viewer dispatch.
void RegisterEmpCbteLiqViews();

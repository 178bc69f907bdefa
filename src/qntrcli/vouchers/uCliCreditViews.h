#pragma once

#include "qntrcli/vouchers/uCliCbteView.h"

class TTextEdit;

// The viewers of the credit business: an economic aid, one of its
// instalments, a certificate and a loan request. They change nothing; each
// list is read again after another voucher's viewer was opened from it.

// An economic aid: its conditions, guarantees, schedule, paid instalments
// and the vouchers that reverted it.
class TdlgCliAECView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliAECView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbAyudaEcon;
    TFBClientDataSet* const tbCbteGtias;
    TFBClientDataSet* const tbCuotasAEC;
    TFBClientDataSet* const tbCbteImputCuotas;
    TFBClientDataSet* const tbCbteReverParent;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsGarantias = nullptr;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsCuotasPagas = nullptr;
    TTabSheet* tsReverParent = nullptr;
    GridTableView* grdCuotasAEC = nullptr;
    GridTableView* grdCbteImputCuotas = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void pageShown(int Index);
    void openedFrom(TFBClientDataSet& List);
};

// An instalment: its loan's conditions, its number among the loan's, the
// payments received and the rate history of a variable rate.
class TdlgCliCbteCuotaView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCuotaView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbAyudaEcon;
    TFBClientDataSet* const tbCbtePagos;
    TTabSheet* tsPagos = nullptr;
    TTabSheet* tsTasas = nullptr;
    TTextEdit* edNroCuota = nullptr;
    // The rates page was left visible by the form's permissions.
    bool HasTasas = false;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void reloadPayments();
};

// A certificate: its conditions, days to maturity and its settlements.
class TdlgCliCertificadoView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCertificadoView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbAyudaEcon;
    TFBClientDataSet* const tbCbteImputCert;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsLiquidaciones = nullptr;
    TTextEdit* edDiasVenc = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// A loan request: what was asked, its documents and its proposed schedule.
class TdlgCliSolicPrestamoView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliSolicPrestamoView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteSolic;
    TFBClientDataSet* const tbCbteCuota;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsDocumentos = nullptr;
    TTabSheet* tsCuotas = nullptr;
    // Opens the current document when it has a stored file.
    void OpenDocumento();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
};

void RegisterCliCreditViews();

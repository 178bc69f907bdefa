#pragma once

#include "qntrcli/vouchers/uCliCbteView.h"

class QLabel;
class TTextEdit;

// Invoices, debit and credit notes of clients: the lines with the origin
// deposit, the imputations, the reversions and the stock movements, each page
// shown only when it has rows.
class TdlgCliCbteGestView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCbteGestView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TTabSheet* tsImputaciones = nullptr;
    TTabSheet* tsMovimientos = nullptr;
    QWidget* pnlDepOrg = nullptr;
    TTextEdit* edDepOrg = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
};

// A reversal voucher: its lines and the vouchers it reverted.
class TdlgCliCbteReverView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCbteReverView(QWidget* owner = nullptr);
    void RefreshCbte() override;
    void OpenCbtesRevertidos();

    TFBClientDataSet* const tbCbtesRevertidos;
    TTabSheet* tsRevertidos = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
};

// A client voucher with the values it moved on a detail page.
class TdlgCliCbteValView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCbteValView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbCbte_Val;
    TTabSheet* tsCbteValores = nullptr;
    GridTableView* grdCbteValores = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
    // After a value's viewer closed.
    virtual void CbteValOpened() {}
};

// A receipt: its imputations, the lines each paid, all imputed lines, and
// its own lines as "Conceptos".
class TdlgCliRecView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliRecView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteImputDet;
    TFBClientDataSet* const tbCbteImputDetAll;
    TTabSheet* tsImputaciones = nullptr;
    TTabSheet* tsImputDet = nullptr;
    TTabSheet* tsImputDetAll = nullptr;
    TDBTextEdit* edCobrador = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void openImputDet();
};

// A client payment order: the vouchers it paid with capital, refinancing and
// withholdings.
class TdlgCliOrdenDePagoView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliOrdenDePagoView(QWidget* owner = nullptr);
    void RefreshCbte() override;
    void OpenCbteRetenc();

    TFBClientDataSet* const tbCbteRetenc;
    TTabSheet* tsComprobantes = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
};

// Deposit slips of clients or banks.
class TdlgCbteBoletasView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCbteBoletasView(QWidget* owner = nullptr);

protected:
    void InitForm() override;
};

// Extraction slips: what they imputed.
class TdlgCliBoletaExtraccView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliBoletaExtraccView(QWidget* owner = nullptr);
    TTabSheet* tsImputaciones = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
};

// A notarial legalisation: the act, the notary, the sheets and the invoice.
class TdlgCliCbteLegView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLegView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteLeg;
    TFBClientDataSet* const tbFact;
    TTabSheet* tsCFNA = nullptr;
    TTabSheet* tsLegalizacion = nullptr;
    QLabel* lbFactura = nullptr;
    // Opens the invoice of the legalisation (the link's click).
    void OpenFactura();
    // Runs the legalisation's report; nothing without one.
    void PrintLegalizacion();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// Registers the client viewers with the viewer dispatch.
void RegisterCliCbteViews();

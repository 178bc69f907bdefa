#pragma once

#include "qntrcli/vouchers/uCliCbteView.h"

class QComboBox;
class QLabel;
class TTextEdit;

// Provider vouchers: purchase conditions, the code the tax agency gave (CAE
// or CAI), whether it counts for VAT, and the lines and imputations on
// lettered tabs. Definitions of processes 60, 61 and 16 show every footer row
// with its taxable base.
class TdlgProvCbteView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgProvCbteView(QWidget* owner = nullptr);

    TTabSheet* tsImputaciones = nullptr;
    TTextEdit* edCondVta = nullptr;
    TTextEdit* edRegistroFiscal = nullptr;
    QLabel* lbCAE = nullptr;
    QLabel* lbCAEFecVenc = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
};

// A cash voucher. One waiting at its destination (state 2) is confirmed or
// annulled here: the OK button sends the choice after the destination
// account's permission check; in any other state the viewer only closes.
class TdlgCajaCbteView : public TdlgCustomCbteView
{
    Q_OBJECT

public:
    explicit TdlgCajaCbteView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbte_Val;
    TFBClientDataSet* const tbCbteCtas;
    TTextEdit* edConcepto = nullptr;
    TTextEdit* edCtaOrigen = nullptr;
    TTextEdit* edCtaDestino = nullptr;
    QWidget* pnlAccion = nullptr;
    QComboBox* cbAccion = nullptr;
    int CtaOrgID = 0;
    int CtaDstID = 0;
    // Sends the chosen action; the viewer closes only when the server took it.
    void Confirmar();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// Stock vouchers; a transfer between deposits (definition 71) names both.
class TdlgStockCbteView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgStockCbteView(QWidget* owner = nullptr);

    QWidget* pnlDepositos = nullptr;
    TTextEdit* edDepOrigen = nullptr;
    TTextEdit* edDepDestino = nullptr;
    TTabSheet* tsMovimientos = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;

private:
    void openLineMovements();
};

// An approval: the vouchers it covers, and its lines but for definition 45.
class TdlgEmpCbteAprobView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteAprobView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbCbteProcA;
    TTabSheet* tsComprobantes = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;

private:
    void openCovered();
};

// Bank vouchers; deposit and extraction slips show the entity's account.
class TdlgBcoCbteView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteView(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void InitForm() override;
};

// A cash movement of the company's own (definitions 55 and 56): its lines,
// its values and the account it moved.
class TdlgEmpCbteCajaView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteCajaView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteCtas;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// A withholding voucher: each withholding with the voucher it was made on.
class TdlgEmpCbteRetView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteRetView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbCbteRet;
    TTabSheet* tsRetenciones = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;

private:
    void openWithholdings();
};

// Shows in the viewer's account row the first account the voucher moved
// (tbCbteCtas, read by the voucher's key and closed again); none hides it.
void ShowMovedAccount(TdlgCustomCbteView& Viewer, TFBClientDataSet& CbteCtas);

void RegisterEmpCbteViews();

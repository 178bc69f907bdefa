#pragma once

#include "qntrcli/vouchers/uCliCbteViews.h"
#include "qntrcli/vouchers/uEmpCbteViews.h"

class QLabel;

// A bank settlement: the vouchers it settled, and its lines as "Conceptos".
class TdlgBcoCbteLiqView : public TdlgBcoCbteView
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteLiqView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbBcoCbteLiqView;
    TTabSheet* tsLiquidacion = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// A settlement of card coupons: the coupons, the card and the cash box they
// came from; every footer row with its taxable base.
class TdlgBcoCbteLiqCuponesView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteLiqCuponesView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbCbteLiqTrjView;
    TTabSheet* tsCupones = nullptr;
    TTextEdit* edTarjeta = nullptr;
    TTextEdit* edCajaOrigen = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;

private:
    void openCoupons();
};

// Value management by a bank: the values it moved on a page of their own,
// each opening its viewer.
class TdlgBcoCbteGestValView : public TdlgCliCbteValView
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteGestValView(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void BeforeShow() override;
};

// Cheques deposited or rejected at a bank: the values, reread after one
// was opened.
class TdlgBcoChqView : public TdlgBcoCbteGestValView
{
    Q_OBJECT

public:
    explicit TdlgBcoChqView(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void CbteValOpened() override;
};

// A bank account summary: its lines as debits and credits by date.
class TdlgBcoCbteResCtaView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteResCtaView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbCbteDetMov;
    TTabSheet* tsMovimientos = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// A bank reconciliation: the period, both balances and the reconciled
// account movements.
class TdlgBcoCbteConcilView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteConcilView(QWidget* owner = nullptr);
    void RefreshCbte() override;

    TFBClientDataSet* const tbCtasMovConcilView;
    TTabSheet* tsMovimientos = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void openMovements();
};

// A transfer between a bank's accounts: its values as debits and credits.
class TdlgBcoTransfInterCtasView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgBcoTransfInterCtasView(QWidget* owner = nullptr);

    TTabSheet* tsMovimientos = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
};

// Registers the bank viewers with the viewer dispatch.
void RegisterBcoCbteViews();

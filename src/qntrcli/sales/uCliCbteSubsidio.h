#pragma once

#include "qntrcli/sales/uCustomCbteCliCptos.h"
#include "qntrcli/vouchers/uCliCbtes.h"

#include <memory>

class IValoresFrame;
class TCbteValoresActions;
class QToolBar;
class TCurrencyEdit;

// A subsidy to a member (process 77): concept lines which, with sale
// condition 1, are settled at once with values of the same total; on
// another condition the voucher takes no values. Printed after each save.
class TdlgCliCbteSubsidio : public TdlgCustomCbteCliCptos
{
    Q_OBJECT

public:
    explicit TdlgCliCbteSubsidio(QWidget* owner = nullptr);
    ~TdlgCliCbteSubsidio() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliCbteSubsidio>(PRC_ID); }

    // Cash (value type 1) is among the process's value types.
    bool FEfvoEnabled = false;

    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TCurrencyEdit* edTotCptos = nullptr;
    TCurrencyEdit* edTotValores = nullptr;
    TCurrencyEdit* edSaldo = nullptr;

    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acValView = nullptr;
    TAction* acViewNavBar = nullptr;

    void RecalcTotales();
    void cbCondVtaPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void CheckBeforeConfirm() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

    TDateTime CptoFecPrecio() const override { return {}; }
    void CptosChanged() override;

private:
    void SetupValores();
    bool valoresReadOnly() const;
    bool settledAtOnce() const;
    void updateValoresReadOnly();

    std::unique_ptr<TCbteValoresActions> m_valueActions;
};

// "Consulta de subsidios": the subsidies issued between two dates, opened
// and annulled from the list.
class TwndCliCbtesSubsidios : public TwndCliCbtes
{
    Q_OBJECT

public:
    explicit TwndCliCbtesSubsidios(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void BeforeOpenList() override;
};

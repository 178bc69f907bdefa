#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TLabel;
class TTextEdit;

// "Detalle de Liquidación": in an agreement that imputes the exact amount,
// one member's vouchers, where the clerk marks with "+" and "-" which of
// them the debited amount covers instead of the spreading's choice. Edits
// the liquidation's voucher rows in place and sends nothing; accepts only
// when the new imputation equals the debited amount, and a cancel takes the
// rows back to where they were when it opened. Opened with [2, 0, member,
// title, debited amount].
class TdlgCliCbteLiqEditDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLiqEditDet(QWidget* owner = nullptr);

    static int EditSocio(int ID, const QString& Titulo, Currency Debitado);

    int FSocioID = -1;
    QString FTitulo;
    Currency FDebitado;
    Currency FImputado;
    Currency FSaldo;
    int FSavePoint = 0;

    TLabel* const lbRzSocial;
    GridTableView* const tvCbteDet;
    TTextEdit* const edImputado;
    TTextEdit* const edSaldo;
    TTextEdit* const edDebitado;
    QWidget* const pnlNotacion;
    TAction* const acShotNotacion;

    void SetDebitado(Currency Value);
    void SetImputado(Currency Value);
    void SetSaldo(Currency Value);
    // What the member's rows impute beyond their saved parts.
    Currency GetImputNueva();
    void UpdateSaldo();
    void ImputKey(int Key);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CancelData() override;
    bool IsDataModified() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

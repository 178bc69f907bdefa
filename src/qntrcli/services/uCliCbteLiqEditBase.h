#pragma once

#include "common/Currency.h"
#include "qntrcli/services/LiqEditDialog.h"

class TLookupComboBox;

// A saved customer liquidation worked voucher by voucher, for agreements that
// do not impute grouped: each voucher row is imputed on its own, by keys, by
// the actions that impute or clear every row, or from the party's file in
// one of the agreement's input formats, whose rows find their vouchers by
// voucher, by a member key or by a loan request and instalment.
class TdlgCliCbteLiqEditBase : public TLiqEditDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLiqEditBase(QWidget* owner = nullptr);

    static int EditCbte(int CBTE_ID);

    GridTableView* const tvCbtes;
    TLookupComboBox* const cbArchEntrada;

    TAction* const acImputAll;
    TAction* const acUnImputAll;
    TAction* const acDelImputGuardAll;
    TAction* const acDelImputGuard;
    TAction* const acInsertCbtes;
    TAction* const acDeleteCbte;

    Currency GetTotalImput();
    Currency GetTotalImporteCbtes();
    Currency GetTotalImputGuardadaCbtes();
    void UpdateTotales();
    // "+" (1) imputes the current row whole, "-" (-1) clears it unless it
    // holds a saved imputation; either moves on.
    void ImputKey(int Key);

    void acImputAllExecute();
    void acUnImputAllExecute();
    void acDelImputGuardAllExecute();
    void acDelImputGuardExecute();
    void acInsertCbtesExecute();
    void acDeleteCbteExecute();
    void acImportarExecute();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    Currency TotalImputacion() override { return GetTotalImput(); }
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createActions();
    bool hasRows() const;
    int chosenFormat() const;
    // Each row through Change, the cursor back where it was.
    void forEachRow(const std::function<void(TClientDataSet&)>& Change);
};

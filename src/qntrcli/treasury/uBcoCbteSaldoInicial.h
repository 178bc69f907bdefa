#pragma once

#include "common/DateTime.h"
#include "qntrcli/treasury/uBcoCbteCta.h"

class GridTableView;
class TDataSource;

// The opening balance of a bank account (process 68): concept lines dated
// with the voucher, within the account's dates, before any movement and
// only once per account.
class TdlgBcoCbteSaldoInicial : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteSaldoInicial(QWidget* owner = nullptr);

    TDataSource* dsCbteDet = nullptr;
    GridTableView* tvCbteDet = nullptr;
    TAction* acInsertCptos = nullptr;
    TAction* acEditCptos = nullptr;
    TAction* acDelCptos = nullptr;

    // The voucher's issue date, or the working date without one.
    TDateTime FechaCbte();

    void InsertCpto();
    void EditCpto();
    void DeleteCpto();

protected:
    void SetParams(const Variant& Params) override;
    void PostData() override;

private:
    void checkRangoCuenta(TDateTime Fecha);
};

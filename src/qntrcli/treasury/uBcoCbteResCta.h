#pragma once

#include "qntrcli/treasury/uBcoCbteCta.h"

class GridTableView;
class TDataSource;

// A bank account's monthly statement (process 33): the bank's own debits
// and credits, each a concept line of the voucher's month, booked on the
// account. The voucher's amount is the debits less the credits.
class TdlgBcoCbteResCta : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteResCta(QWidget* owner = nullptr);

    TDataSource* dsCbteDet = nullptr;
    GridTableView* tvCbteDet = nullptr;
    TAction* acInsCpto = nullptr;
    TAction* acEditCpto = nullptr;
    TAction* acDelCpto = nullptr;

    void InsertCpto();
    void EditCpto();
    void DeleteCpto();
    void BuildCbtePie();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void PostData() override;

private:
    void checkLineDates();
    void setLineAmounts();
};

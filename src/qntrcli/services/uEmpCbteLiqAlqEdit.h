#pragma once

#include "qntrcli/services/uEmpCbteLiqEditBase.h"

class GridTableView;

// A saved rental liquidation while it is a draft: its lines' texts, amounts
// and notes corrected (MDC.tbCbteLiqAlq).
class TdlgEmpCbteLiqAlqEdit : public TdlgEmpCbteLiqEditBase
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqAlqEdit(QWidget* owner = nullptr);

    static int EditCbte(int CBTE_ID);

    GridTableView* tvCbtesLiqAlq = nullptr;

protected:
    void InitForm() override;
    Currency LinesTotal() override;
    bool EditLine() override;
};

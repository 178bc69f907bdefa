#pragma once

#include "qntrcli/services/uEmpCbteLiqEditBase.h"

class GridTableView;
class TDBMemo;
class TPageControl;

// A saved rental liquidation while it is a draft: its lines' texts, amounts
// and notes corrected (MDC.tbCbteLiqAlq), and a note on the liquidation.
class TdlgEmpCbteLiqAlqEdit : public TdlgEmpCbteLiqEditBase
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqAlqEdit(QWidget* owner = nullptr);

    static int EditCbte(int CBTE_ID);

    GridTableView* tvCbtesLiqAlq = nullptr;
    TPageControl* pcFooter = nullptr;
    TDBMemo* mmNota = nullptr;

protected:
    void InitForm() override;
    Currency LinesTotal() override;
    bool EditLine() override;
};

#pragma once

#include "qntrcli/services/uEmpCbteLiqEditBase.h"

class GridTableView;
class TTextEdit;

// "Editar Liquidación de servicios": a saved service liquidation while it is
// a draft, its lines' amounts and taxes corrected (MDC.tbCbteLiqSrv with
// their tax rows), saved with the lines' totals, taxes included.
class TdlgEmpCbteLiqSrvEdit : public TdlgEmpCbteLiqEditBase
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrvEdit(QWidget* owner = nullptr);

    static int EditCbte(int CBTE_ID);

    TTextEdit* edFecVenc = nullptr;
    TTextEdit* edBuscar = nullptr;
    GridTableView* tvCbtesLiqSrv = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    Currency LinesTotal() override;
    bool EditLine() override;
    void LinesOpened() override;
    void LinePosted() override;
};

#pragma once

#include "qntrcli/services/uEmpCbteLiqSrvDetBase.h"

// The concept dialog with automatic VAT (UsaLiqServIVAManual off): a rate's
// amount follows the line's amount, VAT rows cannot be typed, and a line
// takes one VAT at most.
class TdlgEmpCbteLiqSrvDet : public TdlgEmpCbteLiqSrvDetBase
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrvDet(QWidget* owner = nullptr);

    // The current line of MDC.tbCbteLiqSrv; the modal result.
    static int EditConcepto();
    // Every tax row of the current line from its amount: the amount is each
    // base; a fixed tax keeps its amount, a rate's amount is rate × base.
    static void RecalcImpuestos();

protected:
    void FormCreate() override;
    void CheckImpuestos() override;
    void NewRateAmount(TClientDataSet& Tax) override;
    void ImpuestoEdited(TClientDataSet& Tax) override;
    void ImporteChanged() override;
};

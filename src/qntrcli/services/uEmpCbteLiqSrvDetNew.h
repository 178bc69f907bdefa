#pragma once

#include "qntrcli/services/uEmpCbteLiqSrvDetBase.h"

// The concept dialog with manual VAT (UsaLiqServIVAManual on): the clerk
// types each VAT amount and its base follows from the rate; the VAT bases
// must add up to the line's net amount.
class TdlgEmpCbteLiqSrvDetNew : public TdlgEmpCbteLiqSrvDetBase
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrvDetNew(QWidget* owner = nullptr);

    static int EditConcepto();

protected:
    void FormCreate() override;
    void CheckImpuestos() override;
    void NewRateAmount(TClientDataSet& Tax) override;
    void ImpuestoEdited(TClientDataSet& Tax) override;
    void ImporteChanged() override;
};

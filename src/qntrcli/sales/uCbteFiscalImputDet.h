#pragma once

#include "qntrcli/vouchers/uCbteImputDet.h"

// "Imputación detallada de Comprobantes" for the fiscal receipt: the owed
// voucher is cancelled whole, its ordinary lines as the receipt imputed
// them; only its surcharge lines are charged, reduced by a discount or
// waived, and OK is refused while any final balance is left unimputed.
// Parameters [Mode, ContinueInsert, PrcID, FechaImput, ParentCbteID].
class TdlgCbteFiscalImputDet : public TdlgCbteImputDet
{
    Q_OBJECT

public:
    explicit TdlgCbteFiscalImputDet(QWidget* owner = nullptr);

    static int Execute(int PRC_ID, int ParentCbteID, TDateTime FechaImput);

    // Plus charges the current surcharge line, minus waives it; nothing on
    // another line.
    void MarkLine(bool Pay) override;

protected:
    void FormCreate() override;
    void PostData() override;
    void ImputAuto() override;
};

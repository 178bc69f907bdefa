#pragma once

#include "qntrcli/treasury/uCustomBcoCbtes.h"

// "Comprobantes de Stock": the stock vouchers and internal delivery notes
// issued between two dates, viewed or annulled from the list, and the
// launcher of new ones.
class TwndArtStkCbtes : public TwndCustomBcoCbtes
{
    Q_OBJECT

public:
    explicit TwndArtStkCbtes(QWidget* owner = nullptr);

    TAction* const acStkInicial;
    TAction* const acStkAjuste;
    TAction* const acStkRemitoInt;

    // Asks "¿ Anula el comprobante: ... ?" and annuls the focused voucher.
    void AnularStkCbte();

protected:
    void FormCreate() override;
    void AddConditions() override;
};

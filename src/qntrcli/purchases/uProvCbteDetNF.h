#pragma once

#include "qntrcli/vouchers/uCbteDetCptos.h"

// "Conceptos": a concept line of a provider's non-fiscal voucher, one of the
// provider's articles with a quantity and a unit amount, no taxes. The
// caller sets ProvID before running it with [mode, continue, ART_ID, group
// filter, class filter, ART_DSCR_EDIT, unused, price date].
class TdlgProvCbteDetNF : public TdlgCbteDetCptos
{
    Q_OBJECT

public:
    explicit TdlgProvCbteDetNF(QWidget* owner = nullptr);

    int ProvID = -1;

protected:
    void InitForm() override;
    void BeforeShow() override;
};

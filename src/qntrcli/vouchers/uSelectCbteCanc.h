#pragma once

#include "qntrcli/vouchers/uSelectCbte.h"

// "Selección de Comprobantes de Cancelación": the counterparty's vouchers of
// one definition that a payment can still cancel. Run with [BZO_ID, ID,
// CBTEDEF_ID], each -1 when not given.
class TdlgSelectCbteCanc : public TCustomSelectCbte
{
    Q_OBJECT

public:
    explicit TdlgSelectCbteCanc(QWidget* owner = nullptr);

protected:
    void SetParams(const Variant& Params) override;
    void AddFixedConditions() override;

private:
    int m_cbteDefID = -1;
};

#pragma once

#include "qntrcli/vouchers/uSelectCbte.h"

// "Selección de Comprobantes" for a process: the counterparty's vouchers of
// the definitions and states the process allows. Run with [BZO_ID, ID,
// PRC_ID (each -1 when not given), only the user's books (true)].
class TdlgSelectCbtes : public TCustomSelectCbte
{
    Q_OBJECT

public:
    explicit TdlgSelectCbtes(QWidget* owner = nullptr);

protected:
    void SetParams(const Variant& Params) override;
    void AddFixedConditions() override;

private:
    int m_prcID = -1;
    bool m_onlyUserBooks = true;
};

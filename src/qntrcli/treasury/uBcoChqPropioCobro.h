#pragma once

#include "qntrcli/treasury/uCustomCbteBco.h"

class TLabel;

// The cashing of an own cheque by the association itself (process 10): the
// money leaves the bank account for a cash account.
class TdlgBcoChqPropioCobro : public TdlgCustomCbteBco
{
    Q_OBJECT

public:
    explicit TdlgBcoChqPropioCobro(QWidget* owner = nullptr);

    static int CobrarCheque(const QString& NroChq, int CtaID, int PtoVta, int ChequeraID);

    TLabel* lbNota = nullptr;

protected:
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
};

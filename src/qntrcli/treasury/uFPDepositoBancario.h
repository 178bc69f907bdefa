#pragma once

#include "qntrcli/treasury/uFPGenerico.h"

// "Depósito Bancario": a deposit into the account of the value type, with
// its date and, for types that also move a virtual account, a second picker
// ("Caja :" when the type has no name). Parameters after the mode and the
// continued insertion: [2] process, [3] account type, [4] amount proposed,
// [5] destination account, [6] virtual account type (-1: none). A deposit
// takes no destination account.
class TdlgFPDepositoBancario : public TdlgFPGenerico
{
    Q_OBJECT

public:
    explicit TdlgFPDepositoBancario(QWidget* owner = nullptr);

protected:
    void SetParams(const Variant& Params) override;
    bool CarriesDestination() const override { return false; }
    QString MissingFechaText() const override { return QStringLiteral("Debe ingresar la fecha de Depósito."); }
    QString DefaultVirtualLabel() const override { return QStringLiteral("Caja :"); }
};

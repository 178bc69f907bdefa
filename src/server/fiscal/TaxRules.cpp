/*
 * Throws on a tax row being applied whose rate and fixed amount break the rule for taxes, and lets
 * deletions through unchecked.
 */
#include "server/fiscal/TaxRules.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "server/ProviderDecl.h"
#include "server/StoredAmounts.h"

void TaxRules::RateOrAmount(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    const Currency rate = AmountOrZero(row.current(u"ALICUOTA"_qs));
    const Currency amount = AmountOrZero(row.current(u"MONTO_IMPTO"_qs));
    if (rate < Currency() || amount < Currency())
        throw Exception(u"Debe ingresar valores mayores o iguales a 0."_qs);
    // Both at zero passes: 21 with 0 is accepted, 21 with 50 is refused.
    if (rate > Currency() && amount > Currency())
        throw Exception(u"No puede ingresar una alícuota y un monto a la vez."_qs);
}

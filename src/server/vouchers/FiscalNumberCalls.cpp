/*
 * Registers call 48, which hands a printer's number to a voucher through one conditional UPDATE
 * and throws when that does not change exactly one row.
 */
#include "server/vouchers/FiscalNumberCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/vouchers/VoucherCallTable.h"

namespace FiscalNumberCallsDetail {

Variant setCbteNroFiscal(CallContext& context)
{
    const int cbteId = CallArgument(context, 1).toInt();
    const int talId = CallArgument(context, 2).toInt();
    const int number = CallArgument(context, 3).toInt();
    // Checked before the write, so neither 0 nor -1, the waiting mark itself, can be stored as a
    // number.
    if (number <= 0)
        throw Exception(u"La impresora fiscal no informó un número válido para el comprobante %1 [%2]."_qs.arg(cbteId).arg(number));
    // Check and write are one statement: once a number is stored the row no longer holds -1, so a
    // repeated call changes 0 rows and throws instead of overwriting it.
    const int changed = context.database.exec(
        u"UPDATE CBTES SET CBTE_NRO = ? WHERE CBTE_ID = ? AND TAL_ID = ? AND CBTE_NRO = -1"_qs, {number, cbteId, talId});
    if (changed != 1)
        throw Exception(u"El comprobante %1 no espera un número fiscal del talonario %2."_qs.arg(cbteId).arg(talId));
    return Variant();
}

} // namespace FiscalNumberCallsDetail

void AddFiscalNumberCalls(ServerModule& module)
{
    AddVoucherCall(module, 48, u"SetCbteNroFiscal", {u"CbteID", u"TalID", u"CbteNro"},
                   FiscalNumberCallsDetail::setCbteNroFiscal);
}

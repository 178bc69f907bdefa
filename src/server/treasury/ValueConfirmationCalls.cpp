/*
 * Tells a client whether the bank has confirmed the values of a voucher. The module registers the
 * handler as call 121, and the handler answers from a single count of waiting movements.
 */
#include "server/treasury/ValueConfirmationCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/vouchers/VoucherCallTable.h"

namespace ValueConfirmationCallsDetail {

// A movement waiting to be credited, and the root of the bank account types.
constexpr int PendingCrediting = 4;
constexpr int BankAccounts = 2;

Variant isValueConfirmed(CallContext& context)
{
    // Index 1, as the session id comes before it.
    const int voucher = CallArgument(context, 1).toInt();
    // The subquery takes the voucher's values, but the count covers movements of those values made
    // by any voucher. An account type matches when it is the root 2 or has 2 as its direct parent.
    const int waiting = context.database
                            .scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID "
                                    "JOIN CTAS_TIPOS t ON t.CTA_TIPO_ID = c.CTA_TIPO_ID "
                                    "WHERE m.CTAMOV_EST_ID = ? AND (t.CTA_TIPO_ID = ? OR t.PARENT_ID = ?) "
                                    "AND m.VAL_ID IN (SELECT v.VAL_ID FROM CTASMOV v WHERE v.CBTE_ID = ?)"_qs,
                                    {PendingCrediting, BankAccounts, BankAccounts, voucher})
                            .toInt();
    return waiting == 0;
}

} // namespace ValueConfirmationCallsDetail

void AddValueConfirmationCalls(ServerModule& module)
{
    AddVoucherCall(module, 121, u"IsCbteValConfirmado", {u"CbteID"}, ValueConfirmationCallsDetail::isValueConfirmed);
}

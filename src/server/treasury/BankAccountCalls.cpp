/*
 * Answers two yes-or-no questions about an account, each by counting rows and comparing the count
 * with zero, and registers them as calls. Annulled rows are left out of both counts.
 */
#include "server/treasury/BankAccountCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/vouchers/VoucherCallTable.h"

namespace BankAccountCallsDetail {

constexpr int OpeningBalanceProcess = 68;
constexpr int AnnulledMovement = 0;
constexpr int AnnulledVoucher = 0;

// A live opening-balance voucher of the account; an annulled one may be replaced.
Variant hasOpeningBalance(CallContext& context)
{
    const Variant& account = CallArgument(context, 1);
    // With no account given the answer is false and no query is run.
    if (account.isEmptyOrNull())
        return false;
    return context.database
               .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                       "WHERE c.CTA_ID = ? AND d.PRC_ID = ? AND c.CBTE_EST_ID <> ?"_qs,
                       {account.toInt(), OpeningBalanceProcess, AnnulledVoucher})
               .toInt()
           > 0;
}

Variant hasEarlierMovements(CallContext& context)
{
    const Variant& account = CallArgument(context, 1);
    if (account.isEmptyOrNull())
        return false;
    // The comparison is strict: a movement dated the day before the given date counts, one on the
    // date itself does not.
    return context.database
               .scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CTA_ID = ? AND FEC_MOV < ? AND CTAMOV_EST_ID <> ?"_qs,
                       {account.toInt(), CallDateArgument(context, 2), AnnulledMovement})
               .toInt()
           > 0;
}

} // namespace BankAccountCallsDetail

void AddBankAccountCalls(ServerModule& module)
{
    using namespace BankAccountCallsDetail;
    AddVoucherCall(module, 37, u"ExistsCtaSaldoInicial", {u"CtaID"}, hasOpeningBalance);
    AddVoucherCall(module, 38, u"ExistsCtaMovsAnteriores", {u"CtaID", u"Fecha"}, hasEarlierMovements);
}

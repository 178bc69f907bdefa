/*
 * Answers two lookups for the voucher viewers, each with a single query, and turns a missing
 * result into an ordinary value the viewer can test. AddVoucherViewerCalls binds each handler to
 * its call; the handlers read their arguments by position, counted from 1 in the order listed
 * there.
 */
#include "server/vouchers/VoucherViewerCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/treasury/AccountPermission.h"
#include "server/vouchers/VoucherCallTable.h"

namespace VoucherViewerCallsDetail {

// The relation class that ties an instalment to its loan.
constexpr int InstalmentOfLoan = 2;

Variant instalmentLoan(CallContext& context)
{
    const QVariant loan = context.database.scalar(
        u"SELECT MIN(CBTE_REL_ID) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTEREL_CLASIF_ID = ?"_qs,
        {CallArgument(context, 1).toInt(), InstalmentOfLoan});
    // MIN without GROUP BY yields a row even when nothing matches, holding Null, so it is the
    // isNull test that gives -1.
    return loan.isValid() && !loan.isNull() ? loan.toInt() : -1;
}

// The voucher's own account when it is the entity's, else the entity's first.
Variant entityAccount(CallContext& context)
{
    const int bzo = CallArgument(context, 1).toInt();
    const int id = CallArgument(context, 2).toInt();
    // The entity is bound twice, once for each subquery, after the voucher, in the order of the
    // placeholders.
    const QVariant account = context.database.scalar(
        u"SELECT COALESCE((SELECT A.CTA_ID FROM CBTES C JOIN CUENTAS A ON A.CTA_ID = C.CTA_ID "
        "WHERE C.CBTE_ID = ? AND A.BZO_ID = ? AND A.ID = ?), "
        "(SELECT MIN(A.CTA_ID) FROM CUENTAS A WHERE A.BZO_ID = ? AND A.ID = ?))"_qs,
        {CallArgument(context, 3).toInt(), bzo, id, bzo, id});
    if (!account.isValid() || account.isNull())
        return QString();
    return AccountText(context.database, account.toInt());
}

} // namespace VoucherViewerCallsDetail

void AddVoucherViewerCalls(ServerModule& module)
{
    using namespace VoucherViewerCallsDetail;
    AddVoucherCall(module, 118, u"GetBzoCtaDscr", {u"BzoID", u"ID", u"CbteID"}, entityAccount);
    AddVoucherCall(module, 120, u"GetCuotaCbteAyudaID", {u"CbteID"}, instalmentLoan);
}

/*
 * Answers which book assignment a system report prints from, by one query over the assignments of
 * the session's user at its computer. The handler is registered as voucher call 99 and reads its
 * arguments by position, so the parameter names' order there must match the indexes read here.
 */
#include "server/vouchers/BookReportCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/vouchers/BookAssignments.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QVariant>

namespace BookReportCallsDetail {

Variant bookOfReport(CallContext& context)
{
    const int user = CallSessionUser(context, 1);
    // The computer is bound first because the condition spliced in at %1 holds the first
    // placeholder.
    const QVariant book = context.database.scalar(
        u"SELECT MIN(a.PC_USR_TAL_ID) FROM PC_USR_TAL a WHERE %1 AND a.USR_ID = ? AND a.TAL_ID = ? AND EXISTS "
        "(SELECT 1 FROM PCUSRTAL_REPSYS r WHERE r.PC_USR_TAL_ID = a.PC_USR_TAL_ID AND r.REP_SYS_ID = ?)"_qs.arg(
            AssignmentAtComputer(u"a"_qs)),
        {CallSessionComputer(context, 2), user, CallArgument(context, 3).toInt(), CallArgument(context, 4).toInt()});
    // MIN gives one row even when nothing matches, holding null, which becomes -1.
    return book.isValid() && !book.isNull() ? Variant(book.toInt()) : Variant(-1);
}

} // namespace BookReportCallsDetail

void AddBookReportCalls(ServerModule& module)
{
    AddVoucherCall(module, 99, u"GetUsrPcTalIDByRep", {u"UsrID", u"PcName", u"TalID", u"RepSysID"},
                   BookReportCallsDetail::bookOfReport);
}

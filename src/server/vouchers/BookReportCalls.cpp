#include "server/vouchers/BookReportCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QVariant>

namespace BookReportCallsDetail {

Variant bookOfReport(CallContext& context)
{
    const int user = CallSessionUser(context, 1);
    const QVariant book = context.database.scalar(
        u"SELECT MIN(a.PC_USR_TAL_ID) FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID "
        "WHERE a.USR_ID = ? AND UPPER(p.PC_NOMBRE) = UPPER(?) AND a.TAL_ID = ? AND EXISTS "
        "(SELECT 1 FROM PCUSRTAL_REPSYS r WHERE r.PC_USR_TAL_ID = a.PC_USR_TAL_ID AND r.REP_SYS_ID = ?)"_qs,
        {user, CallSessionComputer(context, 2), CallArgument(context, 3).toInt(), CallArgument(context, 4).toInt()});
    return book.isValid() && !book.isNull() ? Variant(book.toInt()) : Variant(-1);
}

} // namespace BookReportCallsDetail

void AddBookReportCalls(ServerModule& module)
{
    AddVoucherCall(module, 99, u"GetUsrPcTalIDByRep", {u"UsrID", u"PcName", u"TalID", u"RepSysID"},
                   BookReportCallsDetail::bookOfReport);
}

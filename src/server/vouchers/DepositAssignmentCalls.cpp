/*
 * Answers which deposits a user may work with at a computer, from the assignments in PC_USR_DEP.
 */
#include "server/vouchers/DepositAssignmentCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace DepositAssignmentCallsDetail {

constexpr int BothWays = 3;

// Asking for kind 1 matches assignments of kind 1 or 3. The left join keeps those without a
// computer, which hold everywhere; names are compared in upper case, so case does not matter.
Variant userComputerDeposits(CallContext& context)
{
    const int user = CallSessionUser(context, 1);
    VariantArray ids;
    context.database.select(
        u"SELECT a.PC_USR_DEP_ID FROM PC_USR_DEP a LEFT JOIN PCS p ON p.PC_ID = a.PC_ID "
        "WHERE a.USR_ID = ? AND (a.PC_ID IS NULL OR UPPER(p.PC_NOMBRE) = UPPER(?)) "
        "AND a.DEP_PERFIL_ID IN (?, ?) ORDER BY a.PC_USR_DEP_ID"_qs,
        {user, CallSessionComputer(context, 2), CallArgument(context, 3).toInt(), BothWays},
        [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); });
    // Callers get null, not an empty array.
    return ids.isEmpty() ? Variant::null() : Variant(ids);
}

} // namespace DepositAssignmentCallsDetail

void AddDepositAssignmentCalls(ServerModule& module)
{
    AddVoucherCall(module, 71, u"GetUsrPcDepIDs", {u"UsrID", u"PcName", u"DepTipoID"},
                   DepositAssignmentCallsDetail::userComputerDeposits);
}

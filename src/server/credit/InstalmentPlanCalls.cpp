/*
 * Registers the call that simulates an instalment plan and answers it: the handler unpacks the
 * parameters, checks the credit line and returns the encoded plan without storing anything.
 */
#include "server/credit/InstalmentPlanCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/credit/InstalmentPlan.h"

namespace InstalmentPlanCallsDetail {

Variant calcSimulCuotas(CallContext& context)
{
    // Argument 0 is the session id, so the packed record is argument 1.
    const PackedRecords::TCuotaCalcParams params = CuotaCalcParamsFromVariant(context.arguments.at(1));
    // An empty line item unpacks as 0 and skips this check, so a plan can be simulated without a
    // credit line.
    if (params.LnCredID > 0
        && context.database.scalar(u"SELECT COUNT(*) FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {params.LnCredID})
                   .toInt()
               == 0)
        throw Exception(u"La línea de crédito %1 no existe."_qs.arg(params.LnCredID));
    return InstalmentPlanPacket(CalcInstalmentPlan(params));
}

} // namespace InstalmentPlanCallsDetail

void AddInstalmentPlanCalls(ServerModule& module)
{
    module.addCall({11, u"CalcSimulCuotas"_qs, {u"SessionID"_qs, u"Params"_qs}, CallSession::FirstArgument, -1,
                    InstalmentPlanCallsDetail::calcSimulCuotas});
}

#include "server/core/AgreementCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"

namespace AgreementCallsDetail {

Variant GetConvGrillaID(CallContext& context)
{
    // One grid is active per agreement; should a direct edit leave two, the
    // latest made wins.
    const QVariant grid = context.database.scalar(
        u"SELECT MAX(CONV_GRILLA_ID) FROM CONV_GRILLA WHERE CONV_ID = ? AND ACTIVO = 'S'"_qs,
        {context.arguments[1].toInt()});
    return grid.isNull() ? -1 : grid.toInt();
}

} // namespace AgreementCallsDetail

void AddAgreementCalls(ServerModule& module)
{
    module.addCall({11, u"GetConvGrillaID"_qs, {u"SessionID"_qs, u"ConvID"_qs}, CallSession::FirstArgument, -1,
                    AgreementCallsDetail::GetConvGrillaID});
}

#include "server/treasury/ChequeCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/WriteRight.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherCallTable.h"

namespace ChequeCallsDetail {

constexpr int OwnCheque = 3;

// True when the stored cheque was an own cheque held by a book, now freed.
Variant releaseCheque(CallContext& context)
{
    const Variant& value = CallArgument(context, 1);
    if (value.isEmptyOrNull())
        return false;
    int released = 0;
    context.database.writeTransaction([&] {
        released = context.database.exec(
            u"UPDATE VAL_CHEQUES SET CHEQUERA_ID = NULL WHERE VAL_ID = ? AND CHEQUERA_ID IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM VALORES v WHERE v.VAL_ID = VAL_CHEQUES.VAL_ID AND v.VAL_TIPO_ID = ?)"_qs,
            {value.toInt(), OwnCheque});
    });
    return released > 0;
}

} // namespace ChequeCallsDetail

void AddChequeCalls(ServerModule& module)
{
    using namespace ChequeCallsDetail;
    NumberedCall call{75, u"ReleaseChq"_qs, {u"SessionID"_qs, u"ValID"_qs}, CallSession::FirstArgument, -1,
                      releaseCheque};
    call.right = WriteRight::inGroups({AnnulmentGroup});
    module.addCall(std::move(call));
}

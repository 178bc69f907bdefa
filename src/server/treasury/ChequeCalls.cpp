#include "server/treasury/ChequeCalls.h"

#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/WriteRight.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherCallTable.h"

namespace ChequeCallsDetail {

constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
// The cheque-backed aids, whose cheque stands behind a loan until it is paid.
constexpr int ChequeAidProcess = 38;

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

// True when the received cheque backs an economic aid that still owes.
Variant chequeBacksOwedAid(CallContext& context)
{
    const Variant& value = CallArgument(context, 1);
    if (value.isEmptyOrNull())
        return false;
    return context.database
               .scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN VALORES v ON v.VAL_ID = m.VAL_ID "
                       "JOIN CBTES c ON c.CBTE_ID = m.CBTE_ID JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                       "WHERE m.VAL_ID = ? AND v.VAL_TIPO_ID = ? AND d.PRC_ID = ? AND c.CBTE_EST_ID <> 0 "
                       "AND c.SALDO > 0"_qs,
                       {value.toInt(), ReceivedCheque, ChequeAidProcess})
               .toInt()
           > 0;
}

} // namespace ChequeCallsDetail

void AddChequeCalls(ServerModule& module)
{
    using namespace ChequeCallsDetail;
    NumberedCall call{75, u"ReleaseChq"_qs, {u"SessionID"_qs, u"ValID"_qs}, CallSession::FirstArgument, -1,
                      releaseCheque};
    call.right = WriteRight::inGroups({AnnulmentGroup});
    module.addCall(std::move(call));
    module.addCall({49, u"IsChqAecConSaldo"_qs, {u"SessionID"_qs, u"ValID"_qs}, CallSession::FirstArgument, -1,
                    chequeBacksOwedAid});
}

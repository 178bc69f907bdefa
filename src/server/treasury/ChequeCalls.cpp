#include "server/treasury/ChequeCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/WriteRight.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace ChequeCallsDetail {

constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
// The cheque-backed aids, whose cheque stands behind a loan until it is paid.
constexpr int ChequeAidProcess = 38;

// Whether a live voucher still moves the cheque whose VAL_ID the column holds.
QString stillMoved(const QString& valueColumn)
{
    return u"EXISTS (SELECT 1 FROM CTASMOV m JOIN CBTES c ON c.CBTE_ID = m.CBTE_ID WHERE m.VAL_ID = %1 "
           "AND m.CTAMOV_EST_ID <> 0 AND c.CBTE_EST_ID <> 0)"_qs.arg(valueColumn);
}

// True when the stored cheque was an own cheque held by a book, now freed.
// Only an annulled cheque gives its number back: one a live voucher still
// moves is in someone's hands, and its number would be issued twice.
Variant releaseCheque(CallContext& context)
{
    const Variant& value = CallArgument(context, 1);
    if (value.isEmptyOrNull())
        return false;
    Database& database = context.database;
    int released = 0;
    database.writeTransaction([&] {
        released = database.exec(
            u"UPDATE VAL_CHEQUES SET CHEQUERA_ID = NULL WHERE VAL_ID = ? AND CHEQUERA_ID IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM VALORES v WHERE v.VAL_ID = VAL_CHEQUES.VAL_ID AND v.VAL_TIPO_ID = ?) "
            "AND NOT %1"_qs.arg(stillMoved(u"VAL_CHEQUES.VAL_ID"_qs)),
            {value.toInt(), OwnCheque});
        if (released > 0)
            return;
        QString live;
        database.select(u"SELECT q.NRO_CHQ FROM VAL_CHEQUES q JOIN VALORES v ON v.VAL_ID = q.VAL_ID "
                        "WHERE q.VAL_ID = ? AND q.CHEQUERA_ID IS NOT NULL AND v.VAL_TIPO_ID = ? AND %1"_qs.arg(
                            stillMoved(u"q.VAL_ID"_qs)),
                        {value.toInt(), OwnCheque},
                        [&](const QSqlQuery& row) { live = row.value(0).toString().trimmed(); });
        if (!live.isNull())
            throw Exception(
                u"El cheque Nº %1 no está anulado: sólo se libera de su chequera un cheque anulado."_qs.arg(live));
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

/*
 * Serves one stored cheque for editing and refuses changes that its history no longer allows. A
 * save passes through checkDates, which tests the two dates and then, for a modified row, calls
 * checkLocked to compare the change with the cheque's stored type, state and movements. The two
 * remote calls answer related questions from the same count of vouchers, vouchersMoving, so that
 * count is what ties the calls to the save.
 */
#include "server/treasury/ChequeEditProvider.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/treasury/ValueDataSchema.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace ChequeEditProviderDetail {

constexpr int ReceivedDatesCheck = 33;
constexpr int OwnAmountCheck = 43;
constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
constexpr int Deposited = 2;

// A voucher with several movements of the cheque counts once, and movements in state 0 or without
// a voucher do not count. The voucher that brought the cheque in is included, so 1 means nothing
// else has moved it and 2 or more means it has moved on.
int vouchersMoving(Database& database, const Variant& value)
{
    return database
        .scalar(u"SELECT COUNT(DISTINCT CBTE_ID) FROM CTASMOV WHERE VAL_ID = ? AND CBTE_ID IS NOT NULL "
                "AND CTAMOV_EST_ID <> 0"_qs,
                {value.toInt()})
        .toInt();
}

bool changed(const ApplyRow& row, const QString& field)
{
    return !(row.current(field) == row.oldValues.value(field));
}

// What the edit dialog locks is locked on the stored cheque too: an own
// cheque keeps its number, account and CUIT, and its issue date once other
// vouchers moved it; a received cheque's due date moves only while it is
// deposited (state 2) and no other voucher moved it.
void checkLocked(const ApplyRow& row)
{
    int type = 0;
    int state = 0;
    const Variant value = row.oldValues.value(u"VAL_ID"_qs);
    // Type and state are read from VALORES, because the change itself concerns the VAL_CHEQUES
    // row.
    row.database.select(u"SELECT VAL_TIPO_ID, VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {value.toInt()},
                        [&](const QSqlQuery& stored) {
                            type = stored.value(0).toInt();
                            state = stored.value(1).toInt();
                        });
    const bool movedOn = vouchersMoving(row.database, value) > 1;
    if (type == OwnCheque) {
        if (changed(row, u"NRO_CHQ"_qs) || changed(row, u"BCO_NRO_CTA"_qs) || changed(row, u"CUIT"_qs))
            throw Exception(u"El número, la cuenta y el CUIT de un cheque propio no se modifican."_qs);
        if (movedOn && changed(row, u"FEC_EMISION"_qs))
            throw Exception(u"La fecha de emisión del cheque ya no se modifica: otros comprobantes lo movieron."_qs);
    } else if (type == ReceivedCheque && changed(row, u"FEC_CD"_qs) && (state != Deposited || movedOn)) {
        throw Exception(u"La fecha de vencimiento del cheque sólo se modifica mientras está depositado y ningún "
                        "otro comprobante lo movió."_qs);
    }
}

// Runs before each row is written. The dates are checked for new and modified rows alike, while
// the locks need old values to compare with and so apply to modified rows only.
void checkDates(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        throw Exception(u"Un cheque no se borra: se anula su comprobante."_qs);
    const Variant issued = row.current(u"FEC_EMISION"_qs);
    const Variant due = row.current(u"FEC_CD"_qs);
    if (issued.isEmptyOrNull())
        throw Exception(u"Debe ingresar la fecha de emisión."_qs);
    if (due.isEmptyOrNull())
        throw Exception(u"Debe ingresar la fecha de Vencimiento."_qs);
    // Equal dates pass, so a cheque may fall due on the day it is issued.
    if (issued.toDateTime() > due.toDateTime())
        throw Exception(u"La fecha de vencimiento del Cheque debe ser mayor o igual a la fecha de emisión."_qs);
    if (row.kind == ApplyKind::Modify)
        checkLocked(row);
}

// True here means that the cheque has moved on, the opposite sense to checkValCodeEdit. With one
// voucher this gives false and the other true; with two vouchers the answers swap.
Variant checkValCode(CallContext& context)
{
    const Variant& value = CallArgument(context, 1);
    if (value.isEmptyOrNull() || CallArgument(context, 2).toInt() != ReceivedDatesCheck)
        return false;
    return vouchersMoving(context.database, value) > 1;
}

Variant checkValCodeEdit(CallContext& context)
{
    const Variant& value = CallArgument(context, 1);
    // True means the change is allowed, so a missing value or a different code gives false, the
    // refusing answer.
    if (value.isEmptyOrNull() || CallArgument(context, 2).toInt() != OwnAmountCheck)
        return false;
    return vouchersMoving(context.database, value) <= 1;
}

} // namespace ChequeEditProviderDetail

// The filter on VAL_ID selects the cheque, and left joins keep it when its state or bank is not
// found. A value can have several movements, so NOTA and FECHA use MIN in subqueries; a plain join
// to CTASMOV would repeat the cheque once per movement.
std::shared_ptr<const ProviderDecl> ChequeEditProvider()
{
    // The amount and the collection day are the value's and its movement's:
    // shown, changed only by vouchers.
    return ProviderBuilder(u"prValChqEdit", Tables::ValCheques(), u"c")
        .take({u"VAL_CHQ_ID", u"VAL_ID", u"NRO_CHQ"})
        .join(u"JOIN VALORES v ON v.VAL_ID = c.VAL_ID LEFT JOIN VAL_ESTADOS e ON e.VAL_EST_ID = v.VAL_EST_ID "
              "LEFT JOIN BANCOS b ON b.BCO_ID = c.BCO_ID LEFT JOIN PERSONAS p ON p.PER_ID = b.PER_ID")
        .computed(u"VAL_ESTADO", u"e.VAL_ESTADO", ftString, 25)
        .computed(u"VAL_EST_ID", u"v.VAL_EST_ID", ftSmallint)
        .computed(u"IMPORTE", u"v.IMPORTE", ftBCD)
        .computed(u"MONEDA", u"'PESO'", ftString, 10)
        .take({u"CUIT", u"BCO_NRO_CTA"})
        .computed(u"RZ_SOC", u"p.RZ_SOC", ftString, 100)
        .take({u"BCO_NRO_SUC", u"CP", u"BENEF_CHQ"})
        .computed(u"NOTA", u"(SELECT MIN(m.NOTA) FROM CTASMOV m WHERE m.VAL_ID = c.VAL_ID AND m.FP_ITEM_ID IS NULL)",
                  ftString, 250)
        .take({u"CHQ_3ROS", u"CHQ_DIF", u"A_LA_ORDEN", u"FEC_EMISION", u"FEC_CD"})
        .computed(u"FECHA", u"(SELECT MIN(m.FEC_MOV) FROM CTASMOV m WHERE m.VAL_ID = c.VAL_ID)", ftDate)
        .where(u"c.VAL_ID = :VAL_ID")
        .param(u"VAL_ID")
        .beforeUpdateRecord(ChequeEditProviderDetail::checkDates)
        .build();
}

// Argument 0 is the session, so the handlers find the value at 1 and the code at 2.
void AddChequeEditCalls(ServerModule& module)
{
    using namespace ChequeEditProviderDetail;
    module.addCall({5, u"CheckValCode"_qs, {u"SessionID"_qs, u"ValID"_qs, u"Codigo"_qs}, CallSession::FirstArgument,
                    -1, checkValCode});
    module.addCall({6, u"CheckValCodeEdit"_qs, {u"SessionID"_qs, u"ValID"_qs, u"Codigo"_qs},
                    CallSession::FirstArgument, -1, checkValCodeEdit});
}

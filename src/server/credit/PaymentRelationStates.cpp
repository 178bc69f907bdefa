/*
 * Changes a voucher's state when a payment relation row naming it is inserted. PaymentRelationRule
 * loads the voucher being saved and the one it names, and the process of the first picks the
 * function that works out the target state or throws. The change is an update that also demands
 * the state read earlier, so a concurrent change makes it match no row. Each move is then logged,
 * and the decision is passed on to a loan's instalments or to the vouchers of a paid order.
 */
#include "server/credit/PaymentRelationStates.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/core/MenuActionRights.h"
#include "server/credit/LoanDecision.h"
#include "server/credit/PaymentOrderOwes.h"
#include "server/credit/PaymentProcesses.h"
#include "server/vouchers/VoucherStateLog.h"

#include <QSqlQuery>

namespace PaymentRelationStatesDetail {

// Compared with CBTEREL_CLASIF_ID and with the voucher type, in that order.
constexpr int PaymentRelation = 3;
constexpr int PaymentOrderType = 7;

// A voucher as stored when the rule runs. The state read here is also the one the later update
// insists on, so it must not be altered in between.
struct StoredVoucher
{
    bool found = false;
    // Not 0, which is Annulled: -1 matches none of the payment states.
    int state = -1;
    int process = 0;
    int type = 0;
    qint64 entity = 0;
    Currency amount;
};

StoredVoucher load(Database& database, qint64 cbteId)
{
    StoredVoucher voucher;
    // A type set on the voucher wins over the one of its definition. The inner join means a
    // voucher without a definition counts as not found. The amount travels as text, so Currency
    // parses decimal digits and not a rounded floating-point value.
    database.select(u"SELECT C.CBTE_EST_ID, D.PRC_ID, COALESCE(C.CBTETIPO_ID, D.CBTETIPO_ID), C.ID, "
                    "CAST(C.IMPORTE AS VARCHAR(30)) FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                    "WHERE C.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        voucher.found = true;
                        voucher.state = row.value(0).toInt();
                        voucher.process = row.value(1).isNull() ? 0 : row.value(1).toInt();
                        voucher.type = row.value(2).isNull() ? 0 : row.value(2).toInt();
                        voucher.entity = row.value(3).toLongLong();
                        // A missing amount becomes zero, which paymentOrderTarget treats as an
                        // order that pays nothing.
                        voucher.amount = row.value(4).isNull() ? Currency() : Currency::parse(row.value(4).toString());
                    });
    return voucher;
}

qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

[[noreturn]] void refuse(qint64 cbteId, int from, int to)
{
    throw Exception(u"El comprobante %1 no puede pasar del estado %2 al estado %3."_qs.arg(cbteId).arg(from).arg(to));
}

// The target state the process allows for the related voucher, or refuses.
int approvalTarget(Database& database, qint64 relatedId, const StoredVoucher& related, int wanted)
{
    using namespace PaymentStates;
    if (!ProcessStates(database, PaymentProcesses::Approval, {PendingApproval}).contains(related.state))
        throw Exception(u"El comprobante %1 no está pendiente de aprobación."_qs.arg(relatedId));
    // An empty request arrives as -1 and is refused here too. From pending state 7, asking for 8
    // gives 8, while asking for 10 throws.
    if (wanted != Approved && wanted != InForce && wanted != Rejected)
        refuse(relatedId, related.state, wanted);
    return wanted;
}

int paymentOrderTarget(Database& database, qint64 relatedId, const StoredVoucher& related,
                       const StoredVoucher& order, int wanted)
{
    using namespace PaymentStates;
    if (related.entity != order.entity)
        throw Exception(u"El comprobante %1 no es del cliente de la orden de pago."_qs.arg(relatedId));
    if (!ProcessStates(database, PaymentProcesses::CustomerPaymentOrder, {Approved}).contains(related.state))
        throw Exception(u"El comprobante %1 no está aprobado: no se puede pagar."_qs.arg(relatedId));
    // An order in state 10 for 1500.00 accepts only 10 for its aid. With an amount of zero it
    // accepts 5 as well, since no cashier payment will follow to put the aid in force.
    const bool ownState = wanted == order.state;
    const bool nothingPaid = wanted == InForce && order.amount == Currency();
    if (!ownState && !nothingPaid)
        refuse(relatedId, related.state, wanted);
    return wanted;
}

// Takes no wanted state: the cashier's result depends on the stored voucher alone, and whatever
// the row asked for is ignored.
int cashierTarget(Database& database, qint64 relatedId, const StoredVoucher& related)
{
    using namespace PaymentStates;
    if (related.type == PaymentOrderType) {
        if (!ProcessStates(database, PaymentProcesses::Cashier, {PendingPayment}).contains(related.state))
            throw Exception(u"La orden de pago %1 no está pendiente de pago: ya fue pagada o anulada."_qs.arg(relatedId));
        if (!PaymentOrderOwesPayment(database, relatedId))
            throw Exception(u"La orden de pago %1 no tiene importe a pagar."_qs.arg(relatedId));
        return Paid;
    }
    // An aid follows the order that pays it.
    const bool paidByAnOrder =
        database
            .scalar(u"SELECT COUNT(*) FROM CBTE_CBTE R JOIN CBTES O ON O.CBTE_ID = R.CBTE_ID "
                    "JOIN CBTE_DEF D ON D.CBTEDEF_ID = O.CBTEDEF_ID WHERE R.CBTE_REL_ID = ? AND R.CBTEREL_CLASIF_ID = ? "
                    "AND COALESCE(O.CBTETIPO_ID, D.CBTETIPO_ID) = ? AND O.CBTE_EST_ID <> 0"_qs,
                    {relatedId, PaymentRelation, PaymentOrderType})
            .toInt()
        > 0;
    // The aid's state is not held against the process list, because payOrderVouchers may already
    // have moved it when the order's own row came first. An aid then at 5 is given 5 again instead
    // of being refused. Annulled orders do not count as paying it.
    if (!paidByAnOrder || related.state == Annulled || related.state == Rejected)
        throw Exception(u"El comprobante %1 no es de una orden de pago pendiente."_qs.arg(relatedId));
    return CashierPaidState(related.type);
}

// An order paid by the cashier takes its own vouchers (the aids it pays)
// with it, whatever relation rows the payment itself carries.
void payOrderVouchers(ApplyRow& row, qint64 orderId)
{
    using namespace PaymentStates;
    struct AidToPay
    {
        qint64 cbteId;
        int stored;
        int target;
    };
    // Collected first and updated after the select has ended, so CBTES is not changed while its
    // rows are still being read.
    QList<AidToPay> paid;
    row.database.select(u"SELECT C.CBTE_ID, C.CBTE_EST_ID, COALESCE(C.CBTETIPO_ID, D.CBTETIPO_ID) FROM CBTE_CBTE R "
                        "JOIN CBTES C ON C.CBTE_ID = R.CBTE_REL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                        "WHERE R.CBTE_ID = ? AND R.CBTEREL_CLASIF_ID = ? ORDER BY C.CBTE_ID"_qs,
                        {orderId, PaymentRelation}, [&](const QSqlQuery& found) {
                            const int state = found.value(1).toInt();
                            // Annulled and rejected vouchers stay as they are; paying the order
                            // does not revive them.
                            if (state == Annulled || state == Rejected)
                                return;
                            const int target = CashierPaidState(found.value(2).toInt());
                            // A voucher already at its target is skipped, so it gets no second
                            // entry in the state log.
                            if (state != target)
                                paid.append({found.value(0).toLongLong(), state, target});
                        });
    // An aid annulled by another clerk meanwhile is not paid back to life.
    for (const AidToPay& aid : paid) {
        if (row.database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                              {aid.target, aid.cbteId, aid.stored})
            != 1)
            throw Exception(u"El comprobante %1 cambió de estado mientras se guardaba: vuelva a consultarlo."_qs.arg(
                aid.cbteId));
        RecordVoucherState(row.database, aid.cbteId, aid.target, row.userId());
    }
}

} // namespace PaymentRelationStatesDetail

// Shared by cashierTarget and payOrderVouchers, so a voucher ends in the same state whether the
// payment names it or it only follows its order.
int CashierPaidState(int voucherType)
{
    // Vouchers of this type stay paid, not in force, when their order is paid.
    constexpr int PaidType = 9;
    return voucherType == PaidType ? PaymentStates::Paid : PaymentStates::InForce;
}

QList<int> ProcessStates(Database& database, int process, QList<int> fallback)
{
    QList<int> states;
    database.select(u"SELECT ITEM_ID FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = ?"_qs,
                    {process, PaymentProcesses::StatesList},
                    [&](const QSqlQuery& row) { states.append(row.value(0).toInt()); });
    // Configured states replace the fallback, they do not extend it: with a list of 5 alone, a
    // fallback of 7 no longer counts.
    return states.isEmpty() ? fallback : states;
}

// PaymentRelationRule also uses the empty result to recognise processes it has nothing to do with,
// such as 52. A process added here without its own case in that rule's switch would be handled as
// the cashier.
QString ProcessMenuAction(int process)
{
    switch (process) {
    case PaymentProcesses::Approval:
    case PaymentProcesses::CustomerPaymentOrder:
        return u"acTesoreria"_qs;
    case PaymentProcesses::Cashier:
        return u"acCajero"_qs;
    }
    return QString();
}

void PaymentRelationRule(ApplyRow& row)
{
    using namespace PaymentRelationStatesDetail;
    // Updating or deleting a relation row moves no voucher.
    if (row.kind != ApplyKind::Insert)
        return;
    const Variant relation = row.current(u"CBTEREL_CLASIF_ID"_qs);
    if (relation.isEmptyOrNull() || relation.toInt() != PaymentRelation)
        return;
    // Read from the database, so the voucher being saved must be stored before its relation rows;
    // if it is not found, the row passes without moving anything.
    const StoredVoucher saving = load(row.database, key(row.current(u"CBTE_ID"_qs)));
    const QString action = ProcessMenuAction(saving.process);
    if (!saving.found || action.isEmpty())
        return;
    // Checked before the related voucher is read, so a user without the window learns nothing
    // about its state.
    MenuActionRights::RequireMenuAction(row.database, row.userId(), action);
    const qint64 relatedId = key(row.current(u"CBTE_REL_ID"_qs));
    const StoredVoucher related = load(row.database, relatedId);
    if (!related.found)
        throw Exception(u"El comprobante %1 no existe."_qs.arg(relatedId));
    const Variant wantedValue = row.current(u"CBTE_EST_ID"_qs);
    // No state has the value -1, so an empty request cannot pass for Annulled (0).
    const int wanted = wantedValue.isEmptyOrNull() ? -1 : wantedValue.toInt();
    int target = wanted;
    switch (saving.process) {
    case PaymentProcesses::Approval:
        target = approvalTarget(row.database, relatedId, related, wanted);
        break;
    case PaymentProcesses::CustomerPaymentOrder:
        target = paymentOrderTarget(row.database, relatedId, related, saving, wanted);
        break;
    // Only the cashier gets here, as processes without a menu action have already returned.
    default:
        target = cashierTarget(row.database, relatedId, related);
        break;
    }
    // Another clerk may have moved it since it was read: only the update
    // that still finds it as it was counts.
    if (row.database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                          {target, relatedId, related.state})
        != 1) {
        // For an order, losing the race means another cashier paid it or it was moved some other
        // way, so it gets its own message.
        if (related.type == PaymentOrderType && saving.process == PaymentProcesses::Cashier)
            throw Exception(u"La orden de pago %1 ya fue pagada."_qs.arg(relatedId));
        throw Exception(u"El comprobante %1 cambió de estado mientras se guardaba: vuelva a consultarlo."_qs.arg(
            relatedId));
    }
    RecordVoucherState(row.database, relatedId, target, row.userId());
    // The state from before the update: an aid going from 7 to 8 leaves 7 on the relation.
    row.serverColumns.insert(u"CBTE_INI_EST_ID"_qs, related.state);
    if (saving.process == PaymentProcesses::Approval)
        CarryDecisionToInstalments(row.database, relatedId, related.state, target, row.userId());
    // Comes after the order's own update, so only the payment that actually moved the order goes
    // on to its vouchers.
    if (saving.process == PaymentProcesses::Cashier && related.type == PaymentOrderType)
        payOrderVouchers(row, relatedId);
}

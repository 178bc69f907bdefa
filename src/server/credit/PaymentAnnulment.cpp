#include "server/credit/PaymentAnnulment.h"

#include "common/Currency.h"
#include "server/Database.h"
#include "server/StoredAmounts.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/credit/PaymentProcesses.h"
#include "server/credit/PaymentRelationStates.h"
#include "server/vouchers/VoucherStateLog.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

namespace PaymentAnnulmentDetail {

constexpr int PaymentRelation = 3;
constexpr int PaymentOrderType = 7;

struct PaidVoucher
{
    qint64 cbteId = 0;
    int state = 0;
    int type = 0;
    QVariant before; // Null on relations stored before the state was kept
};

// The vouchers a payment's relations name, in key order (the order the
// payment locked them in).
QList<PaidVoucher> paidBy(Database& database, qint64 paymentId)
{
    QList<PaidVoucher> paid;
    database.select(u"SELECT C.CBTE_ID, C.CBTE_EST_ID, COALESCE(C.CBTETIPO_ID, D.CBTETIPO_ID), R.CBTE_INI_EST_ID "
                    "FROM CBTE_CBTE R JOIN CBTES C ON C.CBTE_ID = R.CBTE_REL_ID "
                    "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE R.CBTE_ID = ? AND R.CBTEREL_CLASIF_ID = ? "
                    "ORDER BY C.CBTE_ID"_qs,
                    {paymentId, PaymentRelation}, [&](const QSqlQuery& row) {
                        paid.append({row.value(0).toLongLong(), row.value(1).toInt(),
                                     row.value(2).isNull() ? 0 : row.value(2).toInt(), row.value(3)});
                    });
    return paid;
}

// A relation stored before the state was kept: the first state the paying
// process accepts, from which it can be paid again.
int stateBefore(Database& database, const PaidVoucher& voucher, int payingProcess, int usual)
{
    return voucher.before.isNull() ? ProcessStates(database, payingProcess, {usual}).constFirst()
                                   : voucher.before.toInt();
}

// Only from the state the payment left it in.
bool giveBack(Database& database, qint64 cbteId, int from, int to, int userId)
{
    if (from == to
        || database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
                         {to, cbteId, from})
               != 1)
        return false;
    RecordVoucherState(database, cbteId, to, userId);
    return true;
}

void unpayOrders(Database& database, qint64 paymentId, int userId)
{
    using namespace PaymentStates;
    const QList<PaidVoucher> paid = paidBy(database, paymentId);
    for (const PaidVoucher& order : paid) {
        if (order.type != PaymentOrderType)
            continue;
        const int waiting = stateBefore(database, order, PaymentProcesses::Cashier, PendingPayment);
        if (!giveBack(database, order.cbteId, Paid, waiting, userId))
            continue;
        for (const PaidVoucher& aid : paidBy(database, order.cbteId))
            giveBack(database, aid.cbteId, CashierPaidState(aid.type), waiting, userId);
    }
    // A voucher the payment named besides its order's.
    for (const PaidVoucher& other : paid)
        if (other.type != PaymentOrderType && !other.before.isNull())
            giveBack(database, other.cbteId, CashierPaidState(other.type), other.before.toInt(), userId);
}

void unpayAids(Database& database, qint64 orderId, int userId)
{
    using namespace PaymentStates;
    int orderState = -1;
    Currency amount;
    database.select(u"SELECT CBTE_EST_ID, IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {orderId},
                    [&](const QSqlQuery& row) {
                        orderState = row.value(0).toInt();
                        amount = StoredAmount(database, row.value(1), u"IMPORTE"_qs);
                    });
    for (const PaidVoucher& aid : paidBy(database, orderId)) {
        const int approved = stateBefore(database, aid, PaymentProcesses::CustomerPaymentOrder, Approved);
        // An aid took its order's state, or in force from an order that paid nothing.
        if (!giveBack(database, aid.cbteId, orderState, approved, userId) && amount == Currency())
            giveBack(database, aid.cbteId, InForce, approved, userId);
    }
}

} // namespace PaymentAnnulmentDetail

void GiveBackPaidVouchers(Database& database, qint64 cbteId, int userId)
{
    using namespace PaymentAnnulmentDetail;
    switch (StoredVoucherProcess(database, cbteId)) {
    case PaymentProcesses::Cashier:
        unpayOrders(database, cbteId, userId);
        break;
    case PaymentProcesses::CustomerPaymentOrder:
        unpayAids(database, cbteId, userId);
        break;
    default:
        break;
    }
}

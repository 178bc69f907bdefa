/*
 * Writes and reads SALDO, the amount still owed, on the lines of customer payment orders. Two
 * updates copy IMPORTE into it, for one order or for many, and share a query that selects orders
 * on current account. The last function tells whether a payable balance remains.
 */
#include "server/credit/PaymentOrderOwes.h"

#include "server/Database.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/credit/PaymentProcesses.h"
#include "server/credit/PaymentRelationStates.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace PaymentOrderOwesDetail {

constexpr int OnCurrentAccount = 2;

// The orders of process 51 on a condition of current account.
const QString OrdersLeftToTheCashier =
    u"SELECT C.CBTE_ID FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
    "JOIN COND_VTA V ON V.COND_VTA_ID = C.COND_VTA_ID WHERE D.PRC_ID = %1 AND V.F_PAGO_ID = %2"_qs.arg(
        PaymentProcesses::CustomerPaymentOrder)
        .arg(OnCurrentAccount);

} // namespace PaymentOrderOwesDetail

void OwePaymentOrderLines(Database& database, qint64 cbteId)
{
    using namespace PaymentOrderOwesDetail;
    if (StoredVoucherProcess(database, cbteId) != PaymentProcesses::CustomerPaymentOrder)
        return;
    // The subquery tests the payment condition, so an order on any other condition changes
    // nothing. Lines of zero or less keep their SALDO.
    database.exec(u"UPDATE CBTE_DET SET SALDO = IMPORTE WHERE CBTE_ID = ? AND IMPORTE > 0 AND CBTE_ID IN (%1)"_qs.arg(
                      OrdersLeftToTheCashier),
                  {cbteId});
}

void OweWaitingPaymentOrders(Database& database)
{
    using namespace PaymentOrderOwesDetail;
    QStringList waiting;
    for (const int state : ProcessStates(database, PaymentProcesses::Cashier, {PaymentStates::PendingPayment}))
        waiting.append(QString::number(state));
    // One line with a nonzero SALDO excludes its whole order, so an order already partly settled
    // is not reset to its full amounts.
    database.exec(u"UPDATE CBTE_DET SET SALDO = IMPORTE WHERE IMPORTE > 0 AND CBTE_ID IN (%1 AND C.CBTE_EST_ID IN (%2) "
                  "AND NOT EXISTS (SELECT 1 FROM CBTE_DET O WHERE O.CBTE_ID = C.CBTE_ID AND O.SALDO <> 0))"_qs.arg(
                      OrdersLeftToTheCashier, waiting.join(u',')));
}

bool PaymentOrderOwesPayment(Database& database, qint64 orderId)
{
    // COALESCE counts a line without a class as payable; a null would otherwise fail NOT IN.
    return database
               .scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO > 0 "
                       "AND COALESCE(ART_CLASIF_ID, 0) NOT IN (6, 9, 15)"_qs,
                       {orderId})
               .toInt()
           > 0;
}

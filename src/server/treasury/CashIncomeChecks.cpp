/*
 * Refuses a cash income or expense voucher whose figures disagree. The check reads the stored
 * voucher, its concept lines and its payment values through one summing helper, and throws at the
 * first mismatch. Vouchers of other processes pass untouched. It has to run after the lines and
 * movements are stored, since it compares what the database holds.
 */
#include "server/treasury/CashIncomeChecks.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/treasury/CashVoucherProcesses.h"

#include <QSqlQuery>

namespace CashIncomeChecksDetail {

// Amounts add up in Currency, never by SQL SUM.
Currency total(Database& database, const QString& sql, qint64 cbteId, int* rows = nullptr)
{
    Currency sum;
    int count = 0;
    database.select(sql, {cbteId}, [&](const QSqlQuery& row) {
        sum += database.dialect().fromSqlValue(row.value(0), ftBCD, u"IMPORTE"_qs).toCurrency();
        ++count;
    });
    if (rows)
        *rows = count;
    return sum;
}

} // namespace CashIncomeChecksDetail

void CheckCashIncomeAmounts(Database& database, qint64 cbteId)
{
    namespace D = CashIncomeChecksDetail;
    const int process = StoredVoucherProcess(database, cbteId);
    if (process != CashProcess::CashIncome && process != CashProcess::CashExpense)
        return;
    const Currency amount = D::total(database, u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, cbteId);
    int lines = 0;
    // Lines of 600 and 400 match a voucher of 1000; a line with a null amount adds 0 but is still
    // counted.
    const Currency concepts =
        D::total(database, u"SELECT COALESCE(IMPORTE, 0) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, cbteId, &lines);
    // A voucher of 0 with no lines would pass the comparison below as 0 = 0, so the count is
    // tested first.
    if (lines == 0)
        throw Exception(u"Debe ingresar al menos un concepto por el cual hace la operación."_qs);
    if (concepts != amount)
        throw Exception(u"El importe del comprobante (%1) no coincide con el de sus conceptos (%2)."_qs.arg(
            amount.toString(), concepts.toString()));
    // Each value once, though it may move in two accounts, and still after
    // an annulment has set its movements aside.
    const Currency values = D::total(
        database, u"SELECT IMPORTE FROM VALORES WHERE VAL_ID IN (SELECT VAL_ID FROM CTASMOV WHERE CBTE_ID = ?)"_qs,
        cbteId);
    if (values != amount)
        throw Exception(u"El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."_qs);
}

#include "server/treasury/TreasuryVoucherAmounts.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/StoredAmounts.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/vouchers/VoucherSaveChecks.h"
#include "server/treasury/CashVoucherProcesses.h"

#include <QSqlQuery>

namespace TreasuryVoucherAmountsDetail {

constexpr int BankDeposit = 30;
constexpr int BankExtraction = 31;
constexpr int CashierPayment = 49;
constexpr int CashSale = 1;
constexpr int OnAccount = 2;

// Whether the voucher's sale condition takes values, as the dialogs decide
// it: a cash sale always, one on account when its definition says so.
bool takesValues(Database& database, qint64 cbteId)
{
    int condition = 0;
    int definition = 0;
    database.select(u"SELECT COND_VTA_ID, CBTEDEF_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId},
                    [&](const QSqlQuery& row) {
                        condition = row.value(0).toInt();
                        definition = row.value(1).toInt();
                    });
    return condition == CashSale
           || (condition == OnAccount && DefinitionProperty(database, definition, u"TIENE_VALORES"_qs) == u"S");
}

} // namespace TreasuryVoucherAmountsDetail

void CheckTreasuryVoucherAmounts(Database& database, qint64 cbteId)
{
    namespace D = TreasuryVoucherAmountsDetail;
    const int process = StoredVoucherProcess(database, cbteId);
    const bool cash = process == CashProcess::CashIncome || process == CashProcess::CashExpense;
    if (!cash && process != D::BankDeposit && process != D::BankExtraction && process != D::CashierPayment
        && process != CashProcess::FixedFundRendition)
        return;
    const Currency amount =
        StoredAmountSum(database, u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}, u"IMPORTE"_qs);
    if (cash) {
        int lines = 0;
        const Currency concepts = StoredAmountSum(database, u"SELECT IMPORTE FROM CBTE_DET WHERE CBTE_ID = ?"_qs,
                                                  {cbteId}, u"IMPORTE"_qs, &lines);
        if (lines == 0)
            throw Exception(u"Debe ingresar al menos un concepto por el cual hace la operación."_qs);
        if (concepts != amount)
            throw Exception(u"El importe del comprobante (%1) no coincide con el de sus conceptos (%2)."_qs.arg(
                amount.toString(), concepts.toString()));
    }
    // Each value once, though it may move in two accounts, and still after
    // an annulment has set its movements aside.
    int values = 0;
    const Currency paid = StoredAmountSum(
        database, u"SELECT IMPORTE FROM VALORES WHERE VAL_ID IN (SELECT VAL_ID FROM CTASMOV WHERE CBTE_ID = ?)"_qs,
        {cbteId}, u"IMPORTE"_qs, &values);
    // One that takes values must carry some: without, a deposit of nothing
    // would stand as a numbered 0,00 voucher.
    if ((cash || values > 0 || D::takesValues(database, cbteId)) && (values == 0 || paid != amount))
        throw Exception(u"El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."_qs);
}

/*
 * Works out two views of an account straight from the database: its balance from signed movements,
 * and the debit vouchers that weigh on its limits. Both assemble a SELECT of single amounts, with
 * fixed ids written into the text and the caller's values bound, and leave the adding up to
 * StoredAmountSum. Nothing is kept between calls.
 */
#include "server/treasury/AccountBalances.h"

#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/vouchers/ImputationBalances.h"

#include <QStringList>

namespace AccountBalancesDetail {

constexpr int MovementIn = 1;
constexpr int AnnulledMovement = 0;
constexpr int PendingCrediting = 4;

// The fragment starts with its own AND so that it can be empty, and it relies on the alias m of
// AccountBalance's query.
QString partCondition(AccountBalancePart part)
{
    switch (part) {
    case AccountBalancePart::Whole:
        return QString();
    case AccountBalancePart::Credited:
        return u" AND m.CTAMOV_EST_ID <> %1"_qs.arg(PendingCrediting);
    case AccountBalancePart::PendingCrediting:
        return u" AND m.CTAMOV_EST_ID = %1"_qs.arg(PendingCrediting);
    }
    return QString();
}

} // namespace AccountBalancesDetail

Currency AccountBalance(Database& database, int account, TDateTime until, AccountBalancePart part,
                        const QList<int>& valueTypes)
{
    using namespace AccountBalancesDetail;
    QVariantList binds{account, SqlDialect::dateText(until)};
    QString types;
    // One mark goes in for each type: two types give "IN (?, ?)" and four binds. The types are
    // bound after the account and date because their condition comes last in the statement.
    if (!valueTypes.isEmpty()) {
        QStringList marks;
        for (int type : valueTypes) {
            marks.append(u"?"_qs);
            binds.append(type);
        }
        types = u" AND v.VAL_TIPO_ID IN (%1)"_qs.arg(marks.join(u", "_qs));
    }
    // Entries of 100 and an exit of 30 give 70; an operation other than 1 subtracts. Annulled
    // movements are excluded here, whatever the part asked for.
    return StoredAmountSum(database,
                           u"SELECT CASE WHEN m.CTAMOV_OPER_ID = %1 THEN m.IMPORTE ELSE -m.IMPORTE END "
                           "FROM CTASMOV m JOIN VALORES v ON v.VAL_ID = m.VAL_ID "
                           "WHERE m.CTA_ID = ? AND m.FEC_MOV <= ? AND m.CTAMOV_EST_ID <> %2%3%4"_qs.arg(
                               QString::number(MovementIn), QString::number(AnnulledMovement), partCondition(part),
                               types),
                           binds, u"IMPORTE"_qs);
}

AccountLimitTotals AccountLimitTotalsAt(Database& database, int account, TDateTime month)
{
    using namespace AccountBalancesDetail;
    const TDateTime first = TDateTime::encodeDate(month.year(), month.month(), 1);
    AccountLimitTotals totals;
    const QString debitVouchers = u"FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                  "JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = d.CBTETIPO_ID "
                                  "WHERE c.CTA_ID = ? AND c.CBTE_EST_ID <> 0 AND t.SIGNO = 1 AND "_qs
                                  + CountsAsOwnDebtCondition(u"c"_qs);
    // Balances below zero are skipped, so 100 and -20 give 100: a credit on one voucher does not
    // lower what the others owe.
    totals.owed = StoredAmountSum(database, u"SELECT c.SALDO "_qs + debitVouchers + u" AND c.SALDO > 0"_qs, {account},
                                  u"SALDO"_qs);
    // Counts a voucher's full amount, even if part is already paid. The range stops before the
    // first of the next month, so the last day is included whole, and EXISTS keeps the sale
    // condition from repeating a voucher.
    totals.monthOnAccount = StoredAmountSum(
        database,
        u"SELECT c.IMPORTE "_qs + debitVouchers
            + u" AND c.FEC_VENC >= ? AND c.FEC_VENC < ? AND EXISTS (SELECT 1 FROM COND_VTA k "
              "WHERE k.COND_VTA_ID = c.COND_VTA_ID AND k.F_PAGO_ID = 2)"_qs,
        {account, SqlDialect::dateText(first), SqlDialect::dateText(first.addMonths(1))}, u"IMPORTE"_qs);
    return totals;
}

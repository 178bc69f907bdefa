#include "server/vouchers/LoanBalancesMigration.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/vouchers/ImputationBalances.h"

namespace LoanBalancesMigrationDetail {

// The account figures shown beside an aid, as first shipped: they added a
// loan's balance to its instalments', which owing once made it count twice.
// Only that very text is replaced; a query a user wrote stays his.
const QString ShippedAccountQuery =
    u"SELECT 'Saldo de la cuenta' AS CONCEPTO, COALESCE(SUM(c.SALDO), 0) AS VALOR, 'clWindowText' AS COLOR "
    "FROM CBTES c WHERE c.CTA_ID = :CTA_ID AND c.CBTE_EST_ID <> 0 AND c.FEC_EMISION <= :FECHA "
    "UNION ALL SELECT 'Préstamos con saldo', COALESCE(SUM(c.SALDO), 0), 'clRed' FROM CBTES c "
    "WHERE c.CTA_ID = :CTA_ID AND c.LN_CRED_ID IS NOT NULL AND c.CBTE_EST_ID <> 0 AND c.SALDO > 0 "
    "AND c.FEC_EMISION <= :FECHA"_qs;

QString accountQueryCountingLoansOnce()
{
    const QString once = u" AND "_qs + CountsAsOwnDebtCondition(u"c"_qs);
    return u"SELECT 'Saldo de la cuenta' AS CONCEPTO, COALESCE(SUM(c.SALDO), 0) AS VALOR, 'clWindowText' AS COLOR "
           "FROM CBTES c WHERE c.CTA_ID = :CTA_ID AND c.CBTE_EST_ID <> 0 AND c.FEC_EMISION <= :FECHA%1 "
           "UNION ALL SELECT 'Préstamos con saldo', COALESCE(SUM(c.SALDO), 0), 'clRed' FROM CBTES c "
           "WHERE c.CTA_ID = :CTA_ID AND c.LN_CRED_ID IS NOT NULL AND c.CBTE_EST_ID <> 0 AND c.SALDO > 0 "
           "AND c.FEC_EMISION <= :FECHA%1"_qs.arg(once);
}

void countLoansOnce(Database& database)
{
    FollowOwnVouchersOfEveryPrincipal(database);
    database.exec(u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = 'Información de la cuenta del socio' "
                  "AND QRY_SQL = ?"_qs,
                  {accountQueryCountingLoansOnce(), ShippedAccountQuery});
}

} // namespace LoanBalancesMigrationDetail

void AddLoanBalancesMigrations(Migrations& migrations)
{
    migrations.add(u"loan_balances"_qs, {MigrationStep(1, {}, LoanBalancesMigrationDetail::countLoansOnce)});
}

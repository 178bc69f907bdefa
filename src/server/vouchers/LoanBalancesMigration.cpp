#include "server/vouchers/LoanBalancesMigration.h"

#include "server/Migrations.h"
#include "server/vouchers/ImputationBalances.h"

void AddLoanBalancesMigrations(Migrations& migrations)
{
    migrations.add(u"loan_balances"_qs, {MigrationStep(1, {}, FollowOwnVouchersOfEveryPrincipal)});
}

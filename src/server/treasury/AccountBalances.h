#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QList>

class Database;

// Which movements of an account a balance counts. Annulled movements (state
// 0) never count; movements pending crediting (state 4) are not yet available.
enum class AccountBalancePart {
    Whole,            // every live movement
    Credited,         // live movements not pending crediting
    PendingCrediting, // movements pending crediting only
};

// The balance of an account from its movements dated up to Until, those
// into it (CTAMOV_OPER_ID 1) adding and those out of it (2) taking away.
// ValueTypes, when not empty, counts only the values of those types.
Currency AccountBalance(Database& database, int account, TDateTime until, AccountBalancePart part,
                        const QList<int>& valueTypes = {});

// What a customer voucher holds against an account's limits: the pending
// balances of the debit vouchers on the account, and the amounts of its
// current-account debit vouchers due in the month of Month. Annulled vouchers
// count in neither; a loan counts through its instalments, never besides them.
struct AccountLimitTotals
{
    Currency owed;
    Currency monthOnAccount;
};
AccountLimitTotals AccountLimitTotalsAt(Database& database, int account, TDateTime month);

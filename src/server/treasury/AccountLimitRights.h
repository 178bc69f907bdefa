#pragma once

struct ApplyRow;

// An account's limits (balances, monthly limit, qualified amount), its rate
// and its overdraft are changed only by users of group 2: a change of any of
// them by another clerk is refused. The account dialog's own clearing of the
// rates and the overdraft when the type stops being a savings account stays
// allowed. Compared with the stored row, inside the apply's transaction.
void GuardAccountLimitChanges(const ApplyRow& row);

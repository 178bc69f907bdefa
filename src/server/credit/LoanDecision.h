#pragma once

#include <QtGlobal>

class Database;

// A loan decided out of a pending state takes its instalments along: its
// own member's instalments (relation 2) still in the state the loan waited
// in take the loan's decision, so that a rejected loan's instalments are owed
// by nobody and an approved loan's stand as it does. A voucher without
// instalments moves nothing. Runs in the caller's transaction, after the
// loan's own update (the loan is locked first, as a payment locks them).
void CarryDecisionToInstalments(Database& database, qint64 loanId, int pendingState, int decidedState, int userId);

#pragma once

#include <QList>

class ServerModule;

// The account calls of rdmMDC (the session id first in each):
//
//    2 GetUsrPcCtaPerm    account, user, computer: whether the session's user may operate
//                         the account at its computer (AccountPermission): 1 for a cash or
//                         bank account assigned to him there, 0 for a client or provider
//                         account, below 0 for a cash or bank account not assigned to him
//                         and for an account that does not exist
//    3 GetUsrPcCtaID      type, user, computer: the user's account of that type (a root below
//                         100) at the computer (its default first), 0 for none
//    6 GetCtaSaldoFiltro  account, date, filter: the balance from the account's movements
//                         dated up to the date, into it adding and out of it taking away;
//                         annulled movements (state 0) never count. The filter is Null (every
//                         value), a value type or an array of value types (only values of
//                         those types)
//    8 ConfirmCbteCaja    voucher, action: a cash voucher waiting at its destination (state 2)
//                         confirmed (action 3, state 1) or annulled (action 0, state 0), by a
//                         user who may operate its account under the rule of call 2
//   14 CalcCtaEstimulo    savings interest: pending until the savings accounts land
//   15 GetLastCtaNro      owner kind, owner: how many accounts the owner has
//   16 HasCtaMovs         account: Boolean, the account has movements (annulled ones too)
//   18 GetCtaSaldoPend    account, date: as call 6 over the movements pending crediting
//                         (state 4) only
//   19 GetCtaSaldo        account, date: as call 6 over the live movements not pending
//                         crediting, the available balance; calls 18 and 19 add up to call 6
//   35 GetCtaCliID        account: the client owning it, 0 when no client owns it
//   72 SimulateCtaCA      savings simulation: pending until the savings accounts land
//   78 GetBzoTitularPerID owner kind, owner: the person holding a client's or provider's
//                         accounts, -1 for none
//   89 GetCtaSaldosLimite account, issue date, due date, definition: [the pending balances
//                         (SALDO) of the debit vouchers (type sign 1) on the account, the
//                         amounts (IMPORTE) of its debit vouchers on current account (a sale
//                         condition of payment form 2) due in the month of the due date, or
//                         of the issue date when the due date is 0]; annulled vouchers count
//                         in neither. The definition does not narrow them
//   91 GetCtaDscr         account type: its name, empty for none
void AddTreasuryCalls(ServerModule& module);
// The numbers above that answer (14 and 72 are on the pending calls' list).
const QList<int>& TreasuryCallNumbers();

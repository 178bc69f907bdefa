#pragma once

#include <QList>

class ServerModule;

// The account calls of rdmMDC (the session id first in each):
//
//    2 GetUsrPcCtaPerm    account, user, computer: below 0 when the session's user may not
//                         operate the account at its computer; 1 when it is assigned there,
//                         0 for an account assigned to nobody (member and provider accounts)
//    3 GetUsrPcCtaID      type, user, computer: the user's account of that type at the
//                         computer (its default first), 0 for none
//    8 ConfirmCbteCaja    voucher, action: a cash voucher waiting at its destination (state 2)
//                         confirmed (action 3, state 1) or annulled (action 0, state 0), by a
//                         user who may operate its account
//   15 GetLastCtaNro      owner kind, owner: how many accounts the owner has
//   16 HasCtaMovs         account: Boolean, vouchers move it
//   78 GetBzoTitularPerID owner kind, owner: the person holding a client's or provider's
//                         accounts, -1 for none
void AddTreasuryCalls(ServerModule& module);
// The numbers above, which the pending calls leave to this table.
const QList<int>& TreasuryCallNumbers();

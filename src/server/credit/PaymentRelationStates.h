#pragma once

#include <QList>
#include <QString>

class Database;
struct ApplyRow;

// A payment relation row (class 3) saved with an approval voucher, a
// customer payment order or a cashier's payment moves the voucher it names
// only as that process allows, reading the stored rows:
// - an approval (process 50) decides on a voucher whose state is one of the
//   process's pending states: approved (8, or 5 in force) or rejected (9); a
//   loan's instalments follow it;
// - a payment order (51) pays an approved aid of its own client, which
//   takes the order's own state, or 5 when the order pays nothing;
// - the cashier (49) pays an order waiting to be paid (6), once: of two
//   cashiers paying it at once only the first stands; the vouchers the
//   order pays follow it (5, or 6 for a type-9 voucher), whether the
//   payment names them or not.
// The session's user must reach the process's window. The relation keeps
// the state the voucher had (CBTE_INI_EST_ID), which annulling the voucher
// that moved it gives back. Relations of any other voucher are left as they
// are.
void PaymentRelationRule(ApplyRow& row);

// The state the cashier's payment of an order leaves a voucher of that type
// the order pays in.
int CashierPaidState(int voucherType);

// The voucher states a process acts on (its PRC_CONFIG_IDS of kind 10), or
// fallback when it lists none.
QList<int> ProcessStates(Database& database, int process, QList<int> fallback);

// The main-menu action whose window decides for a process; empty for none.
QString ProcessMenuAction(int process);

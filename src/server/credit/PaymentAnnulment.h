#pragma once

#include <QtGlobal>

class Database;

// Annulling (or rejecting) a payment gives back what its payment relations
// moved, so that the vouchers can be paid again:
// - the cashier's payment of an order leaves the order waiting for payment
//   in the state it had, and the vouchers the order pays take the order's
//   state again, as when the order was saved;
// - a customer payment order leaves the aids it paid in the state they had
//   (approved), ready for another order.
// A voucher moved on since the payment is left where it is. Runs in the
// annulment's transaction, before the payment's own state changes.
void GiveBackPaidVouchers(Database& database, qint64 cbteId, int userId);

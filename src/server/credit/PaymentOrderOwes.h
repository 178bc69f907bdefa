#pragma once

#include <QtGlobal>

class Database;

// A customer payment order paid on current account is paid later by the
// cashier, who pays what its lines owe: each line owes its whole amount,
// whatever the dialog sent, until then.
void OwePaymentOrderLines(Database& database, qint64 cbteId);

// Orders saved before, still waiting for the cashier, whose lines were
// stored owing nothing.
void OweWaitingPaymentOrders(Database& database);

// Whether the stored order still owes something the cashier pays (lines of
// withholdings and other kept-back classes are shown, never paid).
bool PaymentOrderOwesPayment(Database& database, qint64 orderId);

#pragma once

#include <QtGlobal>

class Database;

// What the server holds a saved voucher on a member's savings account to, run
// inside the save once the voucher and its movements are stored:
// - a savings deposit or withdrawal moves an amount greater than 0;
// - a savings deposit or withdrawal numbered by hand takes a number no other
//   voucher of its definition has ("Ya existe un comprobante con el número
//   %d-%d-%s");
// - a movement out of a savings account (other than the interest the system
//   charges, process 27) may not leave the account's
//   available balance (movements neither annulled nor pending crediting)
//   negative on that day or any later one, unless the system parameter
//   "CA_OperaDescubierto" and the account both allow overdraft.
void CheckSavingsVoucher(Database& database, qint64 cbteId);

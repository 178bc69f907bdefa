#pragma once

#include <QtGlobal>

class Database;

// A treasury voucher the generic voucher save stored, judged in the save's
// transaction as its dialog judges it. A cash income or expense (processes
// 64 and 65) must say what it moves: at least one concept line, lines that
// add up to its amount and values (its movements in the cash boxes) that add
// up to it too. A bank deposit or extraction, a cashier payment or a
// fixed-fund rendition pays its amount with its values exactly when it
// carries values or its sale condition takes them, and then it must carry
// at least one. Otherwise a Spanish
// Exception, and the apply writes nothing. Vouchers of other processes pass
// untouched.
void CheckTreasuryVoucherAmounts(Database& database, qint64 cbteId);

#pragma once

#include <QtGlobal>

class Database;

// A cash income or expense (processes 64 and 65), as stored in the save's
// transaction, must say what it moves: at least one concept line, lines that
// add up to the voucher's amount and values (its movements in the cash boxes)
// that add up to it too. Otherwise a Spanish Exception, and the apply writes
// nothing. Vouchers of other processes pass untouched.
void CheckCashIncomeAmounts(Database& database, qint64 cbteId);

#pragma once

#include <QtGlobal>

class Database;

// The movements of a voucher's lines that move its account on their own
// (lines with a direction: bank opening balances and statements), rebuilt
// from the stored lines each time the voucher is saved; a voucher the save
// created has none to rebuild.
void StoreLineMovements(Database& database, qint64 cbteId, bool created = false);

// Whether the bank vouchers' columns (lines' directions, movements' bank
// dates) are in place: demo vouchers saved by earlier migrations come first.
bool HasBankVoucherColumns(Database& database);

#pragma once

#include "packet/RecordStore.h"

// Appends to Statement (the layout of the current-account table) the rows
// of the vouchers and imputations in Imputations (the layout the server
// sends them in, a voucher's rows together): per voucher one row (kind 0,
// its amount as debit, its running balance and what it still owes), then
// one row per imputation against it (kind 1, the applying or reversing
// voucher, the amount as credit, or as debit for a debit note), each moving
// the voucher's running balance. Every row starts as a movement of state -1,
// takes the next temporary key, -1 downwards, and shows the statement's
// running balance from nothing (SALDO_ACUM).
void AppendCurrentAccountRows(const RecordStore& Imputations, RecordStore& Statement);

#pragma once

class Database;
struct TableDecl;

namespace Tables {
// The concept articles a process charges surcharges and interest with.
const TableDecl& PrcCptos();
// A view, never created as a table: every voucher with its principal
// voucher, its second due date, the first day of arrears after each due
// date, and the rates and discount rules of its credit line.
const TableDecl& CbtesPendientes();
} // namespace Tables

// Steps of the credit-lines module: the view over the pending vouchers,
// then the demo rows of what an entity owes.
void CreatePendingVouchersView(Database& database);
// The view again, as this version declares it.
void ReplacePendingVouchersView(Database& database);
void InsertBalanceDemoRows(Database& database);

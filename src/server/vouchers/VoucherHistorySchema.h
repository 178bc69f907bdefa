#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// Every state a voucher went through, with who moved it there and when.
const TableDecl& CbteEstHist();
// Who created or changed a voucher, and when (TIPO_MOV 1 created,
// 0 changed, 2 removed).
const TableDecl& CbteAudit();
// A voucher's counterpart in the web service: ID_WEB there for ID_QNTR here
// (a voucher's key when BZO_ID is 15), with the payment and state flags
// ("0"/"1") the synchronisation carries.
const TableDecl& BzoSync();
// The rates a variable-rate voucher was given over time.
const TableDecl& CbteTasas();
} // namespace Tables

// Module "voucher_history": the tables above, empty, and the voucher states
// beyond the first four (waiting for approval, approved, rejected, reverted
// and the states of electronic credit invoices).
void AddVoucherHistoryMigrations(Migrations& migrations);

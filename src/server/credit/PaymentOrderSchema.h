#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// What a customer payment order pays of each aid's capital line: the
// capital, what the aid refinances, the withholdings kept and the rest.
const TableDecl& CbteRetenc();
// The withholdings of the aid's credit line computed for one of those rows,
// with whether the clerk kept each one (SELEC "S").
const TableDecl& CbteRetencDet();
} // namespace Tables

// Payment of approved aids: the approval voucher (process 50), the customer
// payment order (51) and the cashier's payment (49), with the states they
// move vouchers through (6 paid, 10 pending payment) and the lists of
// states each process acts on.
void AddPaymentOrderMigrations(Migrations& migrations);

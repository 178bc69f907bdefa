#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The voucher definitions a book numbers: one row per book and definition.
const TableDecl& TalonarioCbteDef();
// How the lines of a book's vouchers are priced: 1 the clerk types the net
// price, 2 the final price.
const TableDecl& MetCalc();
} // namespace Tables

// Module "voucher_books": the tables above, the books' count of vouchers,
// and the demo's book definitions, the second due-date amount of the
// invoice and a definition checked against date-control periods. Runs after
// every module that adds demo books.
void AddVoucherBookMigrations(Migrations& migrations);

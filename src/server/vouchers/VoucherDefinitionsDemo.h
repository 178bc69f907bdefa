#pragma once

class Database;
class Migrations;
struct TableDecl;

namespace Tables {
// The due-date and punitive-rate configuration of a definition, one row at most.
const TableDecl& CbteDefConfig();
} // namespace Tables

// Module "voucher_definitions": the configuration table above, and the demo's
// client definitions for processes 3, 35, 39, 58 and 143 with their
// properties, books at the demo computers and due-date configurations. Runs
// after the vouchers, definition properties and credit lines.
void AddVoucherDefinitionsMigrations(Migrations& migrations);

// The next number for a definition the demo adds of its own: below 100, where
// the numbers the program fixes for its definitions (107 the electronic
// credit invoice, 108 its debit note) are never taken.
int NextDemoDefinitionId(Database& database);

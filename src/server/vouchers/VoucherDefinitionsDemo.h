#pragma once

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

#pragma once

class Migrations;
class TableDecl;

namespace Tables {
// The member vouchers a customer liquidation asks its agreement's party to
// collect: the balance when liquidated, what to collect and, later, what was
// collected and applied; the automatic debit's date and state per row.
const TableDecl& CbteLiq();
// The members a liquidation filter selected, while the balances are loaded.
const TableDecl& CbteLiqFiltroCli();
// The automatic debits the digital-payment provider holds, one per member
// account and date of a liquidation, with the provider's state.
const TableDecl& DebitosAut();
// The outcome of each scheduling or cancelling run of a liquidation, with
// its log, kept apart from the server's own log.
const TableDecl& DebitosAutLog();
} // namespace Tables

// The liquidation rows, the filter selections and the automatic debits,
// with the demo's customer liquidation: process 53, definition 48 with its
// book, and an agreement of digital payment with three members who owe fees
// and a loan.
void AddLiquidationMigrations(Migrations& migrations);

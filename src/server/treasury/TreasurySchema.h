#pragma once

class Database;
class Migrations;
struct TableDecl;

namespace Tables {
// Account types: roots below 100 (1 cash, 2 banks, 3 clients and members,
// 4 providers) and the types under them (PARENT_ID their root).
const TableDecl& CtasTipos();
// Account states: 2 is a closed account.
const TableDecl& CtasEstados();
// Classes of the persons authorised to operate an account.
const TableDecl& CtaPerClasif();
// The view every account read goes through: an account with the names of its
// type and state, its root type and the current percentages of its rates.
const TableDecl& VwCtas();
} // namespace Tables

// Module "treasury": the tables above with their demo rows (the company's cash
// boxes) and the account view. Runs after the persons' and the rates' tables.
void AddTreasuryMigrations(Migrations& migrations);

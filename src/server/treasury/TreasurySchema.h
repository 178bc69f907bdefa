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
// States of an account movement: 0 annulled, 1 normal, 4 pending crediting,
// 5 and 6 reconciled provisionally and definitively.
const TableDecl& CtamovEstados();
// A value moved into (CTAMOV_OPER_ID 1) or out of (2) an account on a day,
// by a voucher; the movements add up to the account's balance.
const TableDecl& CtasMov();
} // namespace Tables

// Module "treasury": the tables above with their demo rows (the company's cash
// boxes, assigned to the demo users, with movements) and the account view.
// Runs after the persons', the rates', the values' and the users' assignment tables.
void AddTreasuryMigrations(Migrations& migrations);

#pragma once

struct MigrationStep;
struct TableDecl;

namespace Tables {
// States a value goes through (in hand, deposited, handed over...).
const TableDecl& ValEstados();
// A value-state rule: a value of a type, taken in a state (none for a type
// that creates new values), gets another state and moves in or out of an
// account of a type.
const TableDecl& ValEstEvol();
// The sections a process is defined by; section 3 names (ID) the value-state
// rules the process's vouchers are paid with.
const TableDecl& PrcSecDef();
// The two directions of an account movement: in (1) and out (2).
const TableDecl& CtamovOperaciones();
} // namespace Tables

// The value-state tables with the demo rules: the demo receipt and sale
// processes take cash into a cash box and bank deposits into a bank account.
MigrationStep ValueRulesMigration(int version);

// The list of the directions an account movement takes, for the rules'
// edit dialog.
MigrationStep MovementDirectionsMigration(int version);

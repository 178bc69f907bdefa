#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The kinds of value a voucher is paid with (cash, cheque, card...).
const TableDecl& ValTipos();
// The values received or given, each of one kind.
const TableDecl& Valores();
} // namespace Tables

// Module "values": the value kinds with their demo rows and the values
// table, holding so far only what identifies a value and its kind.
void AddValuesMigrations(Migrations& migrations);

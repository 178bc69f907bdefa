#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& TarjetasTipos();
const TableDecl& Tarjetas();
} // namespace Tables

// Module "cards": the credit and debit cards payments may be made with and
// their kinds, with demo rows.
void AddCardsMigrations(Migrations& migrations);

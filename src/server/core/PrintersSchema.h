#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& Impresoras();
const TableDecl& ImprFiscales();
const TableDecl& OpcImpr();
} // namespace Tables

// Module "printers": the printers reports may be sent to, the fiscal
// printers with the limits of what they print, and the ways a voucher
// book's reports go out, with demo rows.
void AddPrintersMigrations(Migrations& migrations);

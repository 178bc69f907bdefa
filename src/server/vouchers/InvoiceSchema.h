#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// The voucher groups a process offers; a row with a section offers the
// group only in that section.
const TableDecl& CbteGruposPrc();
} // namespace Tables

// The client invoice's own table and its demo: deposits of the demo users
// for goods going out, punitive rates, voucher groups of the invoice
// processes, the smart bar's voucher lists of process 39, minimum stock of
// the demo goods, and the books of processes 39 and 143 issuing electronic
// invoices (CAE when saved, journal entry at once, printed with the CAE).
void AddInvoiceMigrations(Migrations& migrations);

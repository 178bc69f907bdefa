#pragma once

class Migrations;

// Module "financial_notes": the demo's financial credit note to clients
// (process 72) with its definition, its book of letter A at the demo
// computers and the cash it pays back from the cashier's box, an untaxed
// financing-interest concept, the fiscal receipt (process 104) with its books
// on the Hasar printer, the surcharge concepts of the three processes, the
// non-taxed tax "ImptoNoGravID" names, and both notes numbered from books of
// letters A and B. Runs after the sales vouchers demo.
void AddFinancialNotesDemoMigrations(Migrations& migrations);

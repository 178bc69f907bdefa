#pragma once

class Migrations;

// Module "financial_notes": the demo's financial credit note to clients
// (process 72) with its definition, its book of letter A at the demo
// computers and the cash it pays back from the cashier's box, and an untaxed
// financing-interest concept. Runs after the sales vouchers demo.
void AddFinancialNotesDemoMigrations(Migrations& migrations);

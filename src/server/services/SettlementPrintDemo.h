#pragma once

class Migrations;

// The rental and service liquidations print as what they are, previewed at
// every computer and user their books are assigned to: the month, each
// concept with its tenant or client and amount, and the total.
void AddSettlementPrintDemoMigrations(Migrations& migrations);

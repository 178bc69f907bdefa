#pragma once

class Database;
class Migrations;

// The demo's two shop clients on current account (000003 and 000004) had
// no address, and their invoices, notes and e-invoices neither an address
// nor a sale condition to print: each gets its address, and each voucher of
// theirs the address and condition (current account) it lacks. What a
// voucher or a client already holds stays.
void CompleteDemoSaleCounterparties(Database& database);

void AddSaleCounterpartyDemoMigrations(Migrations& migrations);

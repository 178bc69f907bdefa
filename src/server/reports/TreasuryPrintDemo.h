#pragma once

class Migrations;

// The demo's treasury books (cash and bank vouchers, transfers, cheques,
// the cashier's payments, refund liquidations, bank debits and payment
// orders) print their vouchers, previewed for every computer and user the
// books are assigned to: one template with the voucher's concepts, values and
// total; the payment orders their own, with what they pay and withhold.
void AddTreasuryPrintDemoMigrations(Migrations& migrations);

#pragma once

class Migrations;

// Module "client_account_demo": vouchers to try the voucher browsers and the
// current account with: a provider's payment orders of process 134 (one
// annulled); client 000004's statement over October and November 2026, with
// imputations, a debit note, a credit note in its favour and the cheques its
// receipts brought into the cash box; savings captures and their
// certificates. Runs after the purchases and voucher-states demos.
void AddClientAccountDemoMigrations(Migrations& migrations);

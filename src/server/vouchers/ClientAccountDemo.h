#pragma once

class Migrations;

// Module "client_account_demo": vouchers to try the voucher browsers with:
// a provider's payment orders of process 134 (one annulled). Runs after the
// purchases demo, whose provider they pay.
void AddClientAccountDemoMigrations(Migrations& migrations);

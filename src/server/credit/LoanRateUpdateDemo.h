#pragma once

class Migrations;

// Module "loan_rate_update_demo": a line of loans at a variable rate whose
// table changed its percentage, with two loans issued before the change and
// partly repaid, so that a clerk can bring them to the new rate. Runs after
// the credit-line demo.
void AddLoanRateUpdateDemoMigrations(Migrations& migrations);

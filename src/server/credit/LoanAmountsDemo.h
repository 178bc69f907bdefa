#pragma once

class Database;
class Migrations;

// The demo's older loans were made with their total alone: each gets the
// requested and documented capital a granted loan carries, the capital of
// its instalments, so the loan queries and the migration show it instead of
// a blank.
void FillDemoLoanAmounts(Database& database);
// Module "demo_loan_amounts": the rows above, after every demo that makes
// loans.
void AddLoanAmountsDemoMigrations(Migrations& migrations);

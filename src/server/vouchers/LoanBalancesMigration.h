#pragma once

class Migrations;

// Loans stored before a loan's balance followed its instalments (0, or their
// whole amount after part payments) owe once what their live instalments
// still owe, and the account figures shown beside an aid, as shipped, count
// a loan through its instalments. Registered after every module whose rows
// hold loans.
void AddLoanBalancesMigrations(Migrations& migrations);

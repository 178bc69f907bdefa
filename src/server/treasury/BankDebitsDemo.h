#pragma once

class Migrations;

// The reversal rows of bank debit notes and the credit-note flag of bank
// liquidation rows; the internal receipt (definition 30), the debit note's
// (process 70) and the liquidation's (process 105) definitions with their
// book; the bank's debits format on the bank account "1234/5"; a client's
// service invoice paid by an internal receipt and a credit note of his with
// a balance, for a note to reverse.
void AddBankDebitsMigrations(Migrations& migrations);

#pragma once

class Migrations;

// Module "receipt_demo": what the demo's receipts work on besides the owed
// loan and invoice of the balances demo. The second demo member (A000002)
// gets a credit note in its favour and a loan whose transfer the bank has
// not credited yet; process 58 charges the refinanced amount with its own
// concept, and group 3 offers a collection-expenses concept. The receipts
// of processes 3, 35 and 58 generate their journal entry when saved, and the
// direct-debit receipts' book prints them; their account picker starts on
// the current account. Runs after the vouchers,
// treasury, accounting and voucher printing demos.
void AddReceiptDemoMigrations(Migrations& migrations);

#pragma once

class Migrations;

// Module "sale_voucher_books_demo": the demo's sale vouchers as a clerk's
// save leaves them. The credit notes are numbered from their books, as
// their definition's books already number them; every line of an
// invoice or note carries its prices after discounts, which a returns note
// is priced from; and the invoices in force of clients 000003 and 000004
// have the entry their save books. Runs after every other demo, accounts
// included.
void AddSaleVoucherBooksDemoMigrations(Migrations& migrations);

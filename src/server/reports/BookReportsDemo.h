#pragma once

class Migrations;

// The demo books that printed nothing print what their kind prints: the
// electronic, remittance and note books of a letter with the invoice
// template of that letter, the withholding certificates with their own
// template (and a place at the computers that pay providers), every other
// internal book (stock vouchers, internal remittances, refunds...) with the
// internal voucher's template. The demo vouchers saved without the
// counterparty's data as they were issued get it, so they print who they
// are for.
void AddBookReportsDemoMigrations(Migrations& migrations);

#pragma once

class Migrations;

// Module "demo_voucher_entries": every demo voucher whose definition books its
// entry as it is saved (GENERA_ASIENTO and GEN_ASI_ONLINE) has the entry its
// save would have booked, generated the same way, so the journal and the
// VAT books tell the same figures. Only vouchers of a year that still takes
// entries (open or current) without an entry of their own or a grouping one;
// one the generation refuses (annulled, awaiting approval, an account
// missing) is left for the clerk. Runs after every demo that makes vouchers
// or gives accounts.
void AddDemoVoucherEntriesMigrations(Migrations& migrations);

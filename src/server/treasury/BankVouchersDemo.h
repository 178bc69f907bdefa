#pragma once

class Migrations;

// The bank side of the demo: the lines and movements the bank vouchers
// need, two bank accounts of the company's bank, the definitions of the bank
// vouchers with their value rules and concepts.
void AddBankVouchersMigrations(Migrations& migrations);

// What the bank vouchers add to the lines and movements of every voucher: a
// line's day and direction, a movement's bank date (its own date unless a
// reconciliation moves it) and line, and the rows reconciliations keep.
// Registered before the demos that save and annul vouchers.
void AddBankColumnsMigrations(Migrations& migrations);

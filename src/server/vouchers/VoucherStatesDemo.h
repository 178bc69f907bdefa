#pragma once

class Migrations;

// Module "voucher_states_demo": a shop client of its own (000003) whose
// vouchers let a clerk try the voucher viewer's actions: an invoice waiting
// for approval (state 7), a rejected one (9) with its reason, an annulled one
// (0), and an invoice paid by a credit note, so the invoice's annulment is
// refused while the note stands. Runs after the vouchers, persons and
// receipt demos.
void AddVoucherStatesDemoMigrations(Migrations& migrations);

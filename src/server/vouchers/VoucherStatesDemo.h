#pragma once

class Migrations;

// Module "voucher_states_demo": a shop client of its own (000003) whose
// vouchers let a clerk try the voucher viewer's actions: an invoice waiting
// for approval (state 7), a rejected one (9) with its reason, an annulled one
// (0), an invoice paid by a credit note, so the invoice's annulment is
// refused while the note stands, an authorised MiPyME credit invoice to
// revert (with the credit note and electronic books that revert it), and an
// invoice with its counterparty data, footer and journal entry. Runs after
// the vouchers, persons, receipt, electronic-invoice and accounting demos.
void AddVoucherStatesDemoMigrations(Migrations& migrations);

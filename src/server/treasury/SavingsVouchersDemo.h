#pragma once

class Migrations;

// The member savings vouchers of the demo: deposit (process 20) and
// withdrawal (21) from the savings book, debit and credit notes (28, 29)
// numbered by hand, their value rules and concepts (article group 6), a
// member's savings account with an authorised person and signatures, and a
// closed one.
void AddSavingsVouchersDemoMigrations(Migrations& migrations);

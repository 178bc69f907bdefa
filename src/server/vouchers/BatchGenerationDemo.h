#pragma once

class Migrations;

// What the batch voucher generations need: the CBTES_CUENTA_FECHA index that
// answers "was this account's voucher generated on that date", and the demo
// rows: the fee, savings and cheque-annulment definitions with their books,
// the fee line's concepts (the plan fee and a fixed-amount formula), and
// savings accounts with their rates and movements.
void AddBatchGenerationMigrations(Migrations& migrations);

#pragma once

struct MigrationStep;

// The value types that have a dialog of their own beyond cash and deposits
// (transfers, direct debits, withholdings, mutual savings), and the demo
// receipt process (3) taking card coupons and withholdings into the clerk's
// cash box, direct debits through it, and withdrawals of the member's savings.
MigrationStep ValueKindsDemoMigration(int version);

// The demo receipt also takes a received cheque typed in, into the cash box's portfolio.
MigrationStep ReceivedChequeDemoMigration(int version);

// The withholdings a receipt may take beyond the VAT one on goods: VAT on
// services and gross income on trade.
MigrationStep WithholdingOperationsDemoMigration(int version);

// The bank deposit (process 30) takes received cheques held in a cash box's
// portfolio, which leave it deposited.
MigrationStep PortfolioChequeDemoMigration(int version);

#pragma once

struct MigrationStep;

// The demo's value types as their numbers mean them, and a generic value
// beside cash: type 6 is a bank deposit, and the demo receipt and sale
// processes also take a debit card, which stays in the clerk's cash box with
// the cash until it is settled.
MigrationStep GenericValueDemoMigration(int version);

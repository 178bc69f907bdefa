#pragma once

struct MigrationStep;

// The bank's transfer file on the demo bank account, and transfers paid
// from that account: one already sent in a file, two still to be sent.
MigrationStep TransferExportDemoMigration(int version);

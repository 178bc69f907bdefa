#pragma once

#include "server/ProviderDecl.h"

#include <memory>

struct MigrationStep;
struct TableDecl;

namespace Tables {
// What a bank transfer keeps beyond its amount: the counterparty's bank
// account it went to, as it was when the transfer was made.
const TableDecl& ValTransferencias();
// The reasons a transfer may give the bank, by their short code.
const TableDecl& ValTrfMotivos();
} // namespace Tables

// The transfer records and reasons, and the e-mail of a person's bank account.
MigrationStep TransferValuesMigration(int version);

// A rule that pays by transfer, and a provider's bank accounts to pay into.
MigrationStep TransferDemoMigration(int version);

// The reasons list, on rdmMDL ("prValTrfMotivos").
std::shared_ptr<const ProviderDecl> TransferReasonsProvider();

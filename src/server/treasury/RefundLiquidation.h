#pragma once

#include "server/ProviderDecl.h"

#include <QtGlobal>

#include <memory>

class Database;
struct DataPacket;
struct MigrationStep;

// Refunds owed to clients (process 116) are paid in batches by a refund
// liquidation (process 117): one row per refund, each becoming an outgoing
// transfer from the liquidation's bank account into the client's own bank
// account.

// The live refunds that still owe, with their client's default bank account
// ("prCbteSaldosReint", rdmMDC).
std::shared_ptr<const ProviderDecl> RefundPendingProvider();
// A liquidation's rows with the transfer each became ("prCbteLiqReint", rdmMDC).
std::shared_ptr<const ProviderDecl> RefundLiquidationRowsProvider();

// Stores a refund liquidation's rows. Each refund must still be live and owe
// at least what its row pays, checked under its lock; the payee's account is
// read from the client's stored bank accounts and must have a CBU or alias;
// the money leaves a bank account of the association the user may operate.
// The rows must add up to the liquidation's amount.
void StoreRefundLiquidationRows(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request);

// Annulling a refund liquidation gives its refunds their balances back and
// annuls the transfers it made.
void GiveBackRefundLiquidation(Database& database, qint64 cbteId);

// CBTE_LIQ.VAL_ID, the transfer a refund liquidation's row became, and the
// value state 0 of annulled values.
MigrationStep RefundLiquidationSchemaMigration(int version);

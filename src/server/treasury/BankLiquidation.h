#pragma once

#include "server/ProviderDecl.h"

#include <QtGlobal>

#include <memory>

class Database;
struct DataPacket;

// A bank liquidation (process 105) settles the customer vouchers a bank
// collected by automatic debit, as its debits file says: each row names a
// voucher and the amount the bank debited.

inline constexpr int BankLiquidationProcess = 105;

// A liquidation's rows with their vouchers ("prCbteLiqBco", rdmMDC).
std::shared_ptr<const ProviderDecl> BankLiquidationRowsProvider();

// Stores a bank liquidation's rows, classified by the stored voucher, never
// by what the client sent: an annulled voucher is kept and not processed; a
// voucher with a balance is paid by an internal receipt (definition 30) of
// the lesser of the debited amount and its balance, what the bank took
// beyond the balance recorded as a surcharge, so that a partial debit never
// cancels a whole instalment; a voucher without balance whose row asks for a
// credit note is refused, this server issuing none yet. Each voucher once,
// of a client; the debited amounts of the processed rows add up to the
// liquidation's amount.
void StoreBankLiquidationRows(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request);

// Annulling a bank liquidation annuls its internal receipts, giving their
// vouchers their balances back; refused while a debit note has reversed one.
void GiveBackBankLiquidation(Database& database, qint64 cbteId, int userId);

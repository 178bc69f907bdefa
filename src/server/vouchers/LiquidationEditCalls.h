#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QtGlobal>

#include <memory>

class Database;
class ServerModule;
struct ApplyRow;
struct ProviderDecl;

// What a saved customer liquidation is worked with after its party answers:
//  "prCbteLiqEdit"          one row per member of the liquidation: what was asked of it (IMPORTE), its
//                           saved imputation (MONTO_IMPUT), what partial closes applied (MONTO_APLIC) and
//                           its automatic debit's date and state; the new amounts start at 0
//  32 SaveCbteLiqEdit       liquidation, state, payments date, amount, rows: only ever to final (12). A
//                           confirmed (13) customer liquidation becomes final and every row's imputation
//                           is applied to its member voucher (a draft is refused); a draft (11) provider
//                           liquidation is confirmed with its payments date and commission (amount)
//  54 CheckCbteLiqImput     liquidation -> whether a partial close has applied some of its imputations
std::shared_ptr<const ProviderDecl> LiquidationMembersProvider();
void AddLiquidationEditCalls(ServerModule& module);

// The rules of a liquidation row once the liquidation is saved: rows change
// only while it is a draft (11) or confirmed (13), and are added or removed
// only in a draft; an imputation never falls below what partial closes
// applied, nor is a row with an applied amount removed; a row marked APLICAR
// "S" with its payments date applies the rest of its imputation. The saved
// imputation and the user follow the server.
void SavedLiquidationRowRule(ApplyRow& row, int LiquidationState);
// A liquidation turns final only through call 32.
void CheckLiquidationHeaderState(ApplyRow& row);

// A liquidation row's payment lowers the balance of the voucher it pays, by
// no more than the voucher still owes.
void ApplyLiquidatedPayment(Database& database, qint64 voucher, Currency amount);

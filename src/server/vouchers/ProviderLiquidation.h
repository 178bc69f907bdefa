#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QHash>
#include <QtGlobal>

class Database;
struct ApplyRow;
struct DataPacket;

// A provider liquidation (a voucher of type 5 whose definition is a
// provider's) pays an agreement's provider the vouchers it lists. It is
// saved as a draft (11), whose rows record payments pending confirmation,
// or as final (12), whose rows confirm them: each listed voucher's balance
// falls by what the row pays, on the payments date, and the liquidation
// keeps a commission between 0 and its amount.
bool IsProviderLiquidation(Database& database, qint64 cbteId);

// The rows of a new final liquidation, which travel in the save's caller
// data: stored under it and confirmed at once.
void StoreProviderLiquidationRows(Database& database, qint64 cbteId, const DataPacket& rows, int userId);

// What the stored liquidation must show after any save: a draft keeps no
// commission; a final one has its payments date, its confirmed rows add up
// to its amount, above 0, and the commission lies between 0 and it.
void CheckProviderLiquidation(Database& database, qint64 cbteId);

// A draft becomes final: the imputations sent (by row key; rows not sent
// keep theirs) are confirmed on the payments date, the amount follows them
// and the commission is kept. Anything but a draft is refused.
void ConfirmProviderLiquidation(Database& database, qint64 cbteId, TDateTime payments, Currency commission,
                                const QHash<qint64, Currency>& imputations, int userId);

// A row sent as a change of a draft: it pays a live voucher of a provider,
// no more than its balance and surcharge, never below 0; payments take
// effect only through confirmation.
void ProviderLiquidationRowRule(ApplyRow& row);

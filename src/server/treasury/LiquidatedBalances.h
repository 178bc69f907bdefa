#pragma once

#include <QtGlobal>

class Database;

// The live vouchers a liquidation's rows (CBTE_LIQ) paid get back what the
// rows took from their balances, as when the liquidation is annulled.
void GiveBackLiquidatedBalances(Database& database, qint64 cbteId);

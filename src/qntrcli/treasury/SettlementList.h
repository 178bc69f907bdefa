#pragma once

#include "common/Currency.h"

#include <QString>

class TFBClientDataSet;

// What the vouchers that settle a list of others (renditions, refund
// liquidations) share.

// The voucher's amount and its footer's "Total" row become the total.
void SetSettlementTotal(TFBClientDataSet& Cbte, Currency Total);
// After the question, the focused voucher leaves the list: it is left out of
// this settlement only and stays pending on the server. True when removed.
bool RemoveFromSettlement(TFBClientDataSet& List, const QString& Question);
// Saves the voucher (MDC.tbCbte) with its counterparty, its values when it
// has any, and the settlement rows; a refused save leaves it in edit mode.
void SaveSettlementCbte(TFBClientDataSet* Values, TFBClientDataSet& Settlements);

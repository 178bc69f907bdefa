#pragma once

#include "common/Currency.h"

class TFBClientDataSet;

// A bank statement's footer: "Total Débitos" (order 0) and "Total Créditos"
// (order 1), the footer's only rows.
void SetCbtePieDebCred(TFBClientDataSet& Pie, Currency Debitos, Currency Creditos);

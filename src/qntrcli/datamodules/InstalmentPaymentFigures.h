#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QString>

class TClientDataSet;
class Variant;

// The figures the lists of instalment payments and loan requests show of a
// row, one rule each wherever they are shown.

// "Saldo Final": SALDO + IMP_RGO - IMP_DTO of the row, never below 0 (Null
// amounts read 0).
Currency ImpSaldoCuota(const TClientDataSet& Row);
// "Pagada por": "CBTE_DSCR CBTE_CLASIF PTOVTA-NRO-LETRA" of the row's fields,
// each name after Prefix ("CBTE_CANCEL_" names the instalment paid).
QString CbteAplicDscr(const TClientDataSet& Row, const char* Prefix = "");
// "Cuota Promedio": Importe / Cuotas rounded half away from zero to 2
// decimals; 0 without instalments or amount.
Currency CuotaPromedio(const Variant& Importe, const Variant& Cuotas);
// Whole days from Earlier to Later, negative when Later comes first.
int DaysBetween(TDateTime Later, TDateTime Earlier);

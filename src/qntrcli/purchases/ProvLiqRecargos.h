#pragma once

class TClientDataSet;

// Late-payment interest of the provider vouchers a provider liquidation
// pays, from the day the member paid the instalment behind each one
// (CUOTA_FEC_PAGO) after its due date (FEC_VENC): compensatory interest at
// PORC_INTERES when the credit line applies it (APLICA_COMPENSATORIO "S"),
// punitive interest at PUNIT_TASA_PORC, each a yearly rate over 365 days on
// the balance, rounded half away from zero to Decimals. Each interest goes
// to the balance row's detail (Lines, the nested detail of Saldos) as the
// line of its concept article of Articulos (class 4 and 5), when the process
// has one; the row's surcharge, final balance and surcharge percentage
// follow. A row paid on time, or with no payment date, has none.
void CalcRecargosMora(TClientDataSet& Saldos, TClientDataSet& Lines, TClientDataSet& Articulos, int Decimals);

#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// rdmMDB's totals over the entries of a fiscal year and period (entries not
// annulled), balances as HABER minus DEBE:
// - "prCblBalance": the trial balance down to NRO_NIVEL, with the balance
//   split into SALDO_DEUDOR and SALDO_ACREEDOR;
// - "prCblMayores": DEBE and HABER of each account with movements;
// - "prCblPromedios": per account with movements up to FEC_FIN, the balance
//   before FEC_INI, the final one, and the sum and average of the running
//   balance over the days it moved in the period (average rounded to four
//   decimals, ties to even);
// - "prCblPromDet": one account's DEBE and HABER per day it moved.
QList<std::shared_ptr<const ProviderDecl>> LedgerTotalsProviders();

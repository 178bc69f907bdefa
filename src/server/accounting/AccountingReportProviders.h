#pragma once

#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The accounting books of rdmMDR, read from the entries of one fiscal year:
// "prLibroDiario" (the journal's lines of the period, parameters FEC_INI,
// FEC_FIN and EJERCICIO; the entries' state is filtered as
// "CBL_ASIENTO.CBL_ASI_EST_ID"), "prLibroDiarioBorrador" (the same of every
// entry not annulled, CBL_EJER_ID) and "prCblBalance" (the trial balance: each
// account of the year's chart down to NRO_NIVEL with DEBE, HABER and SALDO,
// HABER minus DEBE, of itself and the accounts below it). Lines come by entry
// number, accounts by code.
QList<std::shared_ptr<const ProviderDecl>> AccountingReportProviders();

// rdmMDB's journal book "prCblAsientos": every line with its entry's number,
// date, state, kind and class and its account, filtered by conditions on
// "CBL_ASIENTO.<column>".
std::shared_ptr<const ProviderDecl> JournalBookLinesProvider();

// The trial balance's query, for the modules that show it with more columns.
ProviderBuilder TrialBalanceBuilder();

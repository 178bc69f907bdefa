#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The report module's datasets of values, deposits and issued vouchers,
// their columns named as the report routines filter and order by:
//
// "prValCheques" and "prCheques": the cheques under VALCHQ with their value
// under VALORES (FECHA the day it first moved) and the voucher that first
// moved it under VW_CBTES; "prCertificadoPF": the fixed-term certificates
// (process 23) under VW_CBTES with their capital ImpCapital, interest
// ImpEstimulo, currency MDA_ID and balance SALDO; "prCbtesImput": the
// imputations under CBTE_APLIC (the imputing voucher) with the capital
// ImpNeto and interest ImpEstimulo of the imputed one; "PrCbtesEmitidos":
// the vouchers under CBTEORIG with their account under VW_CTAS.
QList<std::shared_ptr<const ProviderDecl>> ValueReportProviders();

#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prStockVal" of the report module: one row per article with what the
// company holds of it, valued at the average cost of its receipts. The rows
// merge the article's stock movements, so the client's condition on
// STOCKVAL.FECHA (at most a date) chooses the movements counted and makes
// SALDO the quantity held at the end of that day, IMP_VALOR its value and
// PR_PROM the average unit cost of the receipts up to then; a condition on
// STOCKVAL.SALDO compares that quantity. Transfers between deposits cancel
// out and do not count as receipts.
std::shared_ptr<const ProviderDecl> StockValuationReportProvider();

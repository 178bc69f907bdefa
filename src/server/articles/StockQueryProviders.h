#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The read side of stock, every figure by the existence rule
// (StockExistence.h).

// rdmMDA: "prStkArticulos" (stock per article and deposit with the prices of
// LST_PR_ID), "prStockMovSerial" (the history of one serial number) and the
// deposit tree of the deposits browser.
QList<std::shared_ptr<const ProviderDecl>> StockArticleProviders();

// rdmMDQ: "prStockMov" (an article's movements in a deposit, or in all of
// them), "prCbtesStk" (the stock vouchers) and "prStockVal".
QList<std::shared_ptr<const ProviderDecl>> StockQueryProviders();

// "prStockVal": the valued batches of an article (rdmMDQ and rdmMDO). Each
// entry into a deposit is a batch at its line's unit cost (the article's
// cost without a line); what left the deposit is taken from the oldest
// batches first (SALDO), and PR_PROM is the weighted average cost of the
// deposit's entries up to the batch.
std::shared_ptr<const ProviderDecl> StockValuedBatchesProvider();

#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The providers over articles, goods, taxes, price lists, deposits, stock,
// retentions and images, for the three modules that serve them. Each reads
// its table under the table's own name, so the qualified names clients send
// in conditions ("ARTICULOS.ART_ID", "MERCADERIAS.STOCK") name its columns.

// rdmMDA: one record (or one provider's or list's rows) by the key its
// parameter names, with the nested rows the record dialogs edit; writable.
QList<std::shared_ptr<const ProviderDecl>> ArticlesModuleProviders();

// rdmMDL: the read-only catalog lists of the article windows and pickers.
QList<std::shared_ptr<const ProviderDecl>> ArticleLookupProviders();

// rdmMDO: read-only, one object or a short list chosen by the request's
// conditions, for the voucher engine and the pickers.
QList<std::shared_ptr<const ProviderDecl>> ArticleSingleObjectProviders();

// "prDepositos": the deposit tree with each deposit's classification (rdmMDL
// for the pickers, rdmMDA for the deposits browser).
std::shared_ptr<const ProviderDecl> DepositTreeProvider();

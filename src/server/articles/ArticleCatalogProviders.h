#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDA: the searched lists of the article catalogues and of the tax and
// cost pickers (taxes, costs, plain articles, system concepts, goods,
// brands, categories, families), read-only.
QList<std::shared_ptr<const ProviderDecl>> ArticleCatalogProviders();

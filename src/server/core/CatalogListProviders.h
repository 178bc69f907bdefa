#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The lists of the simple catalogs the clerk keeps from the menu, served by
// the general catalogs module: each searchable by its descriptive text, and
// each refusing to delete a row that another table still uses.
QList<std::shared_ptr<const ProviderDecl>> CatalogListProviders();
// The same for the catalogs of the persons module (client classes, provider types).
QList<std::shared_ptr<const ProviderDecl>> PersonCatalogListProviders();
// The same for the catalogs of the articles module (warehouse classes, and the
// withholding concepts: the articles of a group and class the client names).
QList<std::shared_ptr<const ProviderDecl>> ArticleCatalogListProviders();

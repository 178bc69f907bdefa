#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The lists of the simple catalogs the clerk keeps from the menu, served by
// the general catalogs module: each searchable by its descriptive text, and
// each refusing to delete a row that another table still uses.
QList<std::shared_ptr<const ProviderDecl>> CatalogListProviders();

#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The providers of rdmMDG over the general catalogs: one record each, read
// by its key as the provider's single parameter, plus the record sets'
// browser rows.
QList<std::shared_ptr<const ProviderDecl>> GeneralCatalogProviders();

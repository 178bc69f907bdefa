#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The lists of the role browsers and selectors (rdmMDP): providers, companies
// and staff, one row per role row with its person's name and contact data.
QList<std::shared_ptr<const ProviderDecl>> RoleListProviders();

// The companies list alone: the lookup module serves it too.
std::shared_ptr<const ProviderDecl> CompaniesListProvider();
// The provider types a provider's "Tipo :" offers (a lookup list).
std::shared_ptr<const ProviderDecl> ProviderTypesListProvider();

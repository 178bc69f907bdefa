#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The providers of rdmMDP: a person with its sub-records, the roles it
// takes (client or member with their nested rows, provider, bank branches,
// company, staff), the accounts and images of an entity, and the small
// lists the person dialogs read. Their save rules are in PersonSaveRules.
QList<std::shared_ptr<const ProviderDecl>> PersonsProviders();

// The single-object providers of rdmMDO over persons: read-only.
QList<std::shared_ptr<const ProviderDecl>> PersonSingleObjectProviders();

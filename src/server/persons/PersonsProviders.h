#pragma once

#include <QList>
#include <QStringList>

#include <memory>

struct ProviderDecl;

// The providers of rdmMDP: a person with its sub-records, the roles it
// takes (client or member with their nested rows, provider, bank branches,
// company, staff), the accounts and images of an entity, and the small
// lists the person dialogs read. Their save rules are in PersonSaveRules.
QList<std::shared_ptr<const ProviderDecl>> PersonsProviders();

// The providers the client names whose tables this server does not hold yet;
// a request for one is refused as for any provider the module lacks. A risk
// matrix or a transactional profile is built from the anti-money-laundering
// catalogs (matrices, factors and levels; profile kinds and attributes) and
// saved by calls of that subsystem, so its rows come with them; a person's
// agreement relations are named but not described.
const QStringList& PendingPersonsProviders();

// The single-object providers of rdmMDO over persons: read-only.
QList<std::shared_ptr<const ProviderDecl>> PersonSingleObjectProviders();

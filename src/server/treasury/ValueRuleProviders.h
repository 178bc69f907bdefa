#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// One value-state rule to edit ("prValEstEvol", parameter VALESTEVOL_ID): a
// new rule takes the next free id. rdmMDG, written by system administrators.
std::shared_ptr<const ProviderDecl> ValueRuleProvider();

// What the rules browser lists, on rdmMDG: the rules with the names of their
// kinds, states, account types and movements ("prVw_ValEstEvol"), the
// process sections that name a rule ("prValEstEvolPrc", narrowed by
// PRCSECDEF.PRCSEC_ID and PRCSECDEF.ID) and every account type with its
// parent's name ("prCtasTiposAll").
QList<std::shared_ptr<const ProviderDecl>> ValueRuleListProviders();

// The lists the rule's edit dialog chooses from, on rdmMDL: the value states
// ("prValEstados"), the account-movement states ("prCtasMovEst") and
// directions ("prCtasMovOper").
QList<std::shared_ptr<const ProviderDecl>> ValueRuleLookupProviders();

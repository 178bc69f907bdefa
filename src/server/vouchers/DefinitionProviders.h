#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDO's single objects of the voucher engine: a definition with its class
// ("prCbteDef"), its due-date configuration ("prCbteDefConfig"), a credit
// line ("prLineaCredito") and a rate table ("prTasasInt"), each by the
// condition the client sends.
QList<std::shared_ptr<const ProviderDecl>> DefinitionSingleObjectProviders();

// rdmMDL's lists: the rate tables of a category with their current
// percentage ("prTasasInt", parameter TASASCATEG_ID) and the credit lines
// ("prLineaCredito").
QList<std::shared_ptr<const ProviderDecl>> CreditLineLookupProviders();

#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDQ "prVw_CbteDef": the voucher definitions with their business object,
// type code and class (parameter BZO_ID; none or 0 lists them all).
std::shared_ptr<const ProviderDecl> DefinitionsViewProvider();

// rdmMDG "prCbteDefConfigs", the due-date configurations with what they
// name, and "prCbteDefConfig", one definition's configuration to edit
// (parameter CBTEDEF_ID). The server refuses a day outside 0 to 31, a
// negative day count and a second due date without its amount function.
QList<std::shared_ptr<const ProviderDecl>> DefinitionConfigProviders();

// rdmMDL "prCbteDefOblig": the definitions that can carry a due-date
// configuration, those whose vouchers are obligations (parameter BZO_ID).
std::shared_ptr<const ProviderDecl> ObligationDefinitionsProvider();

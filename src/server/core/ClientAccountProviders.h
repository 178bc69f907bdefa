#pragma once

#include <memory>

struct ProviderDecl;

// "prCliCtasAll" of rdmMDQ: every account of every client, with the client's
// code and name, the account's interest rate and its percentage today;
// parameter CTA_TIPO_ID narrows it to one account type when above zero.
std::shared_ptr<const ProviderDecl> ClientAccountsProvider();

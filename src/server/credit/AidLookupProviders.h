#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The lists an economic aid is entered with, on rdmMDL (the member's
// agreements are the client dialogs' "prCliConvenio"): the credit lines a voucher
// definition offers with the agreement that offers each ("prConvLnCred",
// param CBTEDEF_ID; a line no agreement offers has CONV_ID Null), the fund
// destinations ("prFondosClasif") and a member's guarantees
// ("prCliFianzas", param CLI_ID).
QList<std::shared_ptr<const ProviderDecl>> AidLookupProviders();

// A member's guarantees sought by key, number or member (rdmMDO's
// "prCliFianzas", without parameters).
std::shared_ptr<const ProviderDecl> MemberGuaranteesProvider();

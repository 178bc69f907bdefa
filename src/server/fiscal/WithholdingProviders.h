#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The withholdings' and taxes' lists of rdmMDL: the tax agency's tree of
// tax classes ("prAfipImptoClasif") and the withholding types with their
// certificate's definition ("prRetTipos").
QList<std::shared_ptr<const ProviderDecl>> WithholdingLookupProviders();

// rdmMDA's withholding records and browsers: a definition ("prRetencion",
// saved with its article), the scales' browser ("prRetEscalas") and the
// scale valid for a type at a date with its brackets ("prRetEscView").
QList<std::shared_ptr<const ProviderDecl>> WithholdingCatalogProviders();

// The stored script functions' browser of rdmMDG ("prExtFunctions").
std::shared_ptr<const ProviderDecl> ExtFunctionsBrowserProvider();

// rdmMDO's "prProvRet": the withholdings assigned to a provider (parameter
// PROV_ID) with their definitions, as the payment order computes them;
// IS_AUTO "S" on every row.
std::shared_ptr<const ProviderDecl> ProviderWithholdingsProvider();

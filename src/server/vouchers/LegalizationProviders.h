#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The legalization row of a voucher ("prCbteLeg") with the invoice that sold
// its sheet and its form's name: rdmMDC reads it by CBTE_LEGAL_ID (the
// dialog's row travels in the voucher's save; applied alone it is refused),
// rdmMDO and rdmMDR by CBTE_ID (the viewer and the printed form).
std::shared_ptr<const ProviderDecl> LegalizationRowProvider(bool byVoucher);

// rdmMDC "prCliFactLeg": the sheets sold to a notary (parameters CLI_ID,
// NRO_SERIE, DEP_ID, USR_ID, ART_ID) on his live invoices and not yet
// legalized, one row per sheet.
std::shared_ptr<const ProviderDecl> SoldSheetsProvider();

// rdmMDQ "prCbtesLeg" and "prCbtesLegPend": the session user's legalizations,
// and those of them still to be notified to the notaries' registry.
QList<std::shared_ptr<const ProviderDecl>> LegalizationListProviders();

// rdmMDL "prTipoActos" and "prPerPerLeg" (the persons related to a notary,
// parameter PER_ID, with their registry number).
QList<std::shared_ptr<const ProviderDecl>> LegalizationLookupProviders();

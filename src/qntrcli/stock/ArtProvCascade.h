#pragma once

#include "common/Currency.h"

#include <QList>

class TClientDataSet;

// The discount and surcharge cascade of a provider article: its steps in
// NRO_ORDEN order give the combined percentage PORC_DTO_RGO, and with the
// list price the purchase price PR_CPRA.
namespace ArtProvCascade {

// 100 x the combined fraction of the steps, each a percentage; 0 without steps.
Currency CombinedPercent(const QList<Currency>& Steps);
// PR_LISTA x (1 + PORC_DTO_RGO / 100) at four decimals.
Currency PurchasePrice(Currency ListPrice, Currency CombinedPercent);
// Recomputes PORC_DTO_RGO and PR_CPRA of the provider article in edit from
// its cascade rows, read over a copy so that their cursor stays.
void Recompute(TClientDataSet& ArtProv, TClientDataSet& Steps);
// PR_CPRA from PR_LISTA and the stored PORC_DTO_RGO.
void RecomputePurchasePrice(TClientDataSet& ArtProv);

} // namespace ArtProvCascade

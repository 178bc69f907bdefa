#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// "prCbteLiquidacion" (rdmMDC, param CBTE_ID): the rows of a customer or
// provider liquidation, each with its voucher as the clerk sees it. A row is
// written only into a live liquidation, for a live voucher of its kind whose
// balance the server reads itself; nothing is collected or paid when it is
// made.
std::shared_ptr<const ProviderDecl> LiquidationRowsProvider();

// "prCliCbteLiqDet" (rdmMDR, param CBTE_ID): the rows of a liquidation as
// its printed sheet lists them, by member.
std::shared_ptr<const ProviderDecl> LiquidationPrintRowsProvider();
// "prProvCbteLiq" (rdmMDR, param CBTE_ID): the same for a provider
// liquidation's sheet, which orders them by "CBTE_DATOS.COD_BZO" and
// "VW_CBTES.FEC_EMISION".
std::shared_ptr<const ProviderDecl> ProviderLiquidationPrintRowsProvider();

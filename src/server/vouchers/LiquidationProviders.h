#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// "prCbteLiquidacion" (rdmMDC, param CBTE_ID): the rows of a customer
// liquidation, each with its member voucher as the clerk sees it. A row is
// written only into a live liquidation, for a live voucher of a member whose
// balance the server reads itself; nothing is collected when it is made.
std::shared_ptr<const ProviderDecl> LiquidationRowsProvider();

// "prCliCbteLiqDet" (rdmMDR, param CBTE_ID): the rows of a liquidation as
// its printed sheet lists them, by member.
std::shared_ptr<const ProviderDecl> LiquidationPrintRowsProvider();

#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDQ's "prCbtesBcoLiq": the card-coupon liquidations with their bank and
// the total of their deductions (conditions on VW_CBTES.FEC_EMISION and
// VW_CBTES.CBTE_EST_ID).
std::shared_ptr<const ProviderDecl> CardLiquidationListProvider();

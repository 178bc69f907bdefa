#pragma once

#include <memory>

struct ProviderDecl;

// The vouchers the smart search bar's picker offers, of one state or all
// (CBTE_EST_ID 0), with what the picker shows and searches. The picker
// narrows them by VW_CBTES.BZO_ID, VW_CBTES.CBTEDEF_ID, VW_CBTES.CBTE_EST_ID
// and VW_CBTES.ID; only read.
std::shared_ptr<const ProviderDecl> SmartSearchVouchersProvider();

#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// One voucher as rdmMDO reads it, by CBTE_ID: "prCbte", the header with
// its definition, state, sale condition and counterparty, narrowed by
// VW_CBTES.BZO_ID, VW_CBTES.CBTEDEF_ID, VW_CBTES.CBTE_EST_ID and
// VW_CBTES.ID; and "prCbteDet", its lines, narrowed by
// ARTICULOS.ART_CLASIF_ID. Both only read.
QList<std::shared_ptr<const ProviderDecl>> SingleVoucherProviders();

// The header "prCbte" serves: what linking a voucher copies from it.
std::shared_ptr<const ProviderDecl> SingleVoucherHeaderProvider();

#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The voucher views of rdmMDC that the pickers read, under the names their
// conditions use (VW_CBTES.BZO_ID, VW_CBTES.ID, VW_CBTES.CBTEDEF_ID,
// VW_CBTES.CBTE_EST_ID and PC_USR_TAL.USR_ID, the vouchers on books of the
// session's user): "prVwCbtes", every voucher (of one state when CBTE_EST_ID
// is above 0), and "prVwCbtesCancel", the vouchers a payment can still cancel.
QList<std::shared_ptr<const ProviderDecl>> VoucherPickerProviders();

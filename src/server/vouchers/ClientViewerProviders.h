#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// What the client, loan and settlement viewers read on rdmMDO, all read-only
// and keyed by CBTE_ID (the imputation lines by CBTEIMPUT_ID): the vouchers a
// reversal reverted ("prCbtesRevertidos"), the values a voucher moved
// ("prCbte_Val"), the lines an imputation paid ("prCbteImputDet",
// "prCbteImpuDetAll"), the vouchers that reverted a loan
// ("prCbteReverParent"), the payments of an instalment ("prCbtePagos") and of
// a certificate ("prCbteImputCert"), and a settlement's vouchers
// ("prCliCbteLiqView") and clients ("prCbteLiqGroupView").
QList<std::shared_ptr<const ProviderDecl>> ClientViewerProviders();

// "prCuotasAEC" (rdmMDQ): the instalments of an economic aid.
std::shared_ptr<const ProviderDecl> LoanInstalmentsProvider();

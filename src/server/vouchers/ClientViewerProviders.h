#pragma once

#include <QList>
#include <QStringView>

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

// "prCuotasAEC" (rdmMDQ): the instalments of an economic aid, each with its
// capital, service rate, expenses and taxes as its stored lines hold them.
std::shared_ptr<const ProviderDecl> LoanInstalmentsProvider();

// A settlement's vouchers under that name: one row per imputation of the
// settlement (CBTE_ID) on a voucher it settled (CBTE_CANCEL_ID), with the
// settled voucher's number, dates, amounts and counterparty (ID, COD_BZO,
// RZ_SOC as stored with it).
std::shared_ptr<const ProviderDecl> SettledVouchersProvider(QStringView name);

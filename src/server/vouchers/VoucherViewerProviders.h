#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

class ProviderBuilder;
struct ProviderDecl;

namespace VoucherViewerProvidersDetail {
// Another voucher under the alias given, as the related-voucher lists show
// it: joined with its definition (DEF_x), class and state.
QString relatedVoucherJoin(const QString& alias, const QString& keyExpression);
// The related voucher's definition, class, state, number and dates.
ProviderBuilder& relatedVoucherColumns(ProviderBuilder& builder, const QString& alias, bool withState = true);
// The reversions list under another name (P_PARAM 1: those that reverted
// CBTE_ID).
std::shared_ptr<const ProviderDecl> reversions(QStringView name);
} // namespace VoucherViewerProvidersDetail

// What the voucher viewers read of one voucher on rdmMDO, all read-only and
// keyed by the parameter CBTE_ID (the process log and web rows by BZO_ID 15
// and the voucher's key): its state history ("prCbteEst"), journal entries
// ("prCbteAsi"), audit ("prCbteAudit"), the imputations it made
// ("prCbteImput") and those that cancel it ("prCbteCancel"), the vouchers
// generated from it ("prCbteOrg") or that processed it ("prCbteProcPor"),
// its reversions ("prCbteRever"), due dates ("prCbteVenc", "prCbteVencDet"),
// process log ("prBzoPrcLog"), web rows ("prCbteWeb") and rate history
// ("prCbteTasas").
QList<std::shared_ptr<const ProviderDecl>> VoucherViewerProviders();

// "prCbteRever", which rdmMDC serves too.
std::shared_ptr<const ProviderDecl> VoucherReversionsProvider();

// "prStkMovCbte" (rdmMDQ): the stock movements of a voucher's lines.
std::shared_ptr<const ProviderDecl> VoucherStockMovementsProvider();

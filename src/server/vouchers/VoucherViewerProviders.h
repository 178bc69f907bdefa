#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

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

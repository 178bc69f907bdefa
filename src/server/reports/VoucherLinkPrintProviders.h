#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// What the voucher templates read beside the voucher itself. On rdmMDR:
// "prCbtedet" (its lines), "prCbteCbte" (the vouchers it is related to, of
// any class), "prCbtesLink" (those of one relation class, CBTE_ID being the
// related voucher's), "prCbteLiqFF" and "prCbteLiqDetFF" (a fixed-fund
// rendition's vouchers and their lines). On rdmMDO: "prTrsfIcta" (the
// account movements of an internal transfer, the account each leaves or
// reaches) and "prCbteLiqCupView" (the coupons a card liquidation settled,
// with the card and its kind), and, read-only, the rows of a customer payment
// order ("prCbteRetenc") and a loan request's instalments ("prCbteCuota")
// that rdmMDC writes.
QList<std::shared_ptr<const ProviderDecl>> VoucherLinkReportProviders();
QList<std::shared_ptr<const ProviderDecl>> VoucherLinkObjectProviders();

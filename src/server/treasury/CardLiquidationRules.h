#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class Database;
struct ProviderDecl;

// Whether the voucher is a card-coupon liquidation (process 85); when it is,
// its stored figures are checked: card coupons taken out of cash boxes where
// they had come in, a footer of the coupons' subtotal, the deductions with
// their taxes and the total, and that total credited to the voucher's bank
// account. The voucher's own footer rule replaces the sales one.
bool CheckCardLiquidation(Database& database, qint64 cbteId);

// How a stored card coupon is named to the clerk: its number, batch and
// card ("El cupón 6751 del lote 6750 de Visa").
QString CardCouponName(Database& database, const QVariant& valId);

// rdmMDC's "prCtasMovTrj": the card coupons still in the cash accounts they
// came into (conditions on CTASMOV.CTA_ID, CTASMOV.CTAMOV_OPER_ID,
// CTASMOV.CTAMOV_EST_ID, VALORES.VAL_EST_ID and VALTRJ.TRJ_ID).
std::shared_ptr<const ProviderDecl> CouponsInCashProvider();

// rdmMDC's "prCbteLiqTrj" (parameter CBTE_ID): the coupons a liquidation
// settled, added with it and never changed; each row is the stored coupon's,
// whatever the client sent, and each coupon the voucher took appears once.
std::shared_ptr<const ProviderDecl> LiquidatedCouponsProvider();

#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The payments to providers of a period (FEC_INI to FEC_FIN, by the payment
// order's issue date), one row per provider voucher a payment order that is
// not annulled settled, with the order, the provider, the voucher and the
// amount imputed: "prProvPagosDet" every one, "prProvPagosDetFF" those of
// vouchers rendered through a fixed fund, "prProvPagosDetSS" those of
// vouchers outside any fixed fund.
QList<std::shared_ptr<const ProviderDecl>> ProviderPaymentReportProviders();

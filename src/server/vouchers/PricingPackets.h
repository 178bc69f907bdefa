#pragma once

// The data packets of the pricing calls: the voucher's lines, their taxes and
// its global discount rows as the client sends them, and the replies.
// A reply line carries its tax rows in the nested dataset field
// "qrCbteDetImptoAux", each with the line's CBTEDET_ID.

#include "common/Variant.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/PricingRules.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline const QString PricingTaxesField = QStringLiteral("qrCbteDetImptoAux");

// The lines of the packet lines with their taxes: the rows of a nested tax
// dataset when the lines carry one, else the rows of the packet taxes with
// the line's CBTEDET_ID. Prices after the line's own discount that are empty
// are its prices; empty amounts before the global discount are its IMPORTE
// (a line the server did not price carries no taxes). Raises a Spanish error
// for an argument that is neither empty nor a data packet, or is a delta.
QList<PricedLine> ReadPricingLines(const Variant& lines, const Variant& taxes);
// PORC of every global discount and surcharge row, in order.
QList<Currency> ReadGlobalPercents(const Variant& rows);

QByteArray PricedLinesPacket(const QList<PricedLine>& lines);
QByteArray FooterPacket(const QList<FooterRow>& rows);

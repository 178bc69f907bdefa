#pragma once

#include <QString>

// A stock voucher without articles would take a number and move nothing:
// the dialog and the server refuse it in the same words.
inline QString StockVoucherWithoutLines()
{
    return QStringLiteral("Debe cargar al menos un artículo para generar el comprobante.");
}

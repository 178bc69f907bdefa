#pragma once

#include <QString>

// SQL for a stored voucher's type: its own, or its definition's when it was
// stored without one, as instalments and some vouchers the server makes are.
// voucher and definition are the aliases of its CBTES and CBTE_DEF rows.
inline QString VoucherTypeOf(const QString& voucher, const QString& definition)
{
    return QStringLiteral("COALESCE(%1.CBTETIPO_ID, %2.CBTETIPO_ID)").arg(voucher, definition);
}

#pragma once

#include <QString>

// What a withholding is computed on, read from a voucher's footer: its net
// (the "Total" row's, NRO_ORDEN 0; all of it when the voucher has no footer),
// its net with internal taxes and its VAT (tax rows, BZO_ID 17, by the tax
// agency's class of their tax). The payment order's list of pending balances
// shows them and the order's save stores them: both read these rows.
namespace WithholdingBases {
inline constexpr int TaxFooterBzo = 17;
inline constexpr int NetFooterRow = 0;
inline constexpr int InternalTaxClass = 8;
// VAT 21 %, VAT 10.5 % and their parent; the VAT books read them too.
inline constexpr int VatClasses[] = {2, 3, 4};
bool IsVatClass(int afipClass);
// The same classes as an SQL list ("2, 3, 4"), for IN (...).
QString VatClassesSql();

// SQL expressions of the three figures of the voucher cbteId names, given its
// amount (amount) and scaled to part of it (share over amount), to two decimals.
QString NetSql(const QString& cbteId, const QString& amount, const QString& share);
QString NetWithInternalTaxesSql(const QString& cbteId, const QString& amount, const QString& share);
QString VatSql(const QString& cbteId, const QString& amount, const QString& share);
} // namespace WithholdingBases

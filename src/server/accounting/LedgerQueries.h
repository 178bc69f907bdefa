#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class Database;

// Questions about posted movements, read from registered (not annulled)
// journal entries. Amounts are summed in Currency, never by SQL.
namespace LedgerQueries {

// HABER minus DEBE of the account and the accounts below it, over the
// year's entries dated from first up to the day before last: the ledger
// asks for the balance before its first day.
Currency AccountBalance(Database& database, int cblEjerId, int cblId, TDateTime first, TDateTime last);

// The first and last day of the fiscal year; none for a year that does not exist.
std::optional<std::pair<TDateTime, TDateTime>> YearBounds(Database& database, int cblEjerId);

// Whether a voucher in the state counts in the books: an annulled, a
// rejected or a pending-approval one takes no entry, no grouping entry and
// no line of a VAT book.
bool CountsInBooks(int cbteEstId);
// The same as an SQL condition on the CBTE_EST_ID of the voucher's alias.
QString CountsInBooksCondition(const QString& voucherAlias);

// Whether the voucher of the alias is a withholding certificate, as an SQL
// condition: the payment order that withholds books the withholding, so the
// certificate it hands the provider books nothing of its own.
QString IsWithholdingCertificateCondition(const QString& voucherAlias);

// Whether the voucher of the alias is an instalment of a loan whose type
// books, as an SQL condition: that loan books the whole plan, so its
// instalments book nothing of their own.
QString IsInstalmentOfABookedLoanCondition(const QString& voucherAlias);

// Whether the voucher of the alias pays a payment order out (the cashier's
// payment), as an SQL condition: of a type that books nothing of its own, it
// books the values it hands out against what the order left owed.
QString PaysAPaymentOrderCondition(const QString& voucherAlias);
// The SQL query of the CBTE_IDs of the payment orders the voucher whose
// CBTE_ID is the expression pays out.
QString PaidPaymentOrdersQuery(const QString& voucherExpression);

// A voucher a grouping entry can take: issued from first to last, counting
// in the books, of a type that books or paying a payment order out, neither a withholding certificate nor
// an instalment of a loan that books, without a registered entry and not
// kept out of entry generation; of one definition when cbteDefId is above 0. By
// date, definition and id.
struct GroupingVoucher
{
    qint64 cbteId = 0;
    int cbteDefId = 0;
    TDateTime date;
    QString definition;     // CBTE_DSCR
    QString classification; // CBTE_CLASIF
    Currency amount;        // IMPORTE
};
void ForEachGroupingVoucher(Database& database, TDateTime first, TDateTime last,
                            const std::function<void(const GroupingVoucher&)>& visit, int cbteDefId = 0);

// The vouchers without an entry that a grouping entry can take, from first to
// last within the year, one row per definition and day (modo 0: CBTEDEF_ID,
// CBL_EJER_ID, FECHA ...) or per definition and month (modo 1: ... ANIO,
// MES ...), each with CBTE_DSCR, CBTE_CLASIF, CANT_CBTES and IMPORTE.
QByteArray GroupingCandidates(Database& database, int modo, int cblEjerId, TDateTime first, TDateTime last);

// The rows of the account's inventory query (its SQL_TEXT), run read-only
// with CBL_ID, CBL_EJER_ID, FEC_INI and FEC_FIN bound where it names them;
// an empty packet when the account has none.
QByteArray LedgerVouchers(Database& database, int cblId, int cblEjerId, TDateTime first, TDateTime last);

} // namespace LedgerQueries

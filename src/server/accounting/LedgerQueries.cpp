/*
 * Answers the questions the books ask of the database: an account's balance, a fiscal year's
 * limits, which vouchers still await an entry, and the rows of an account's own stored query. The
 * condition functions return SQL text, not results, and the voucher search pastes them into one
 * statement, so a rule on what books lives in one place. That search hands each row to a callback,
 * which the candidates query uses to sum vouchers by month or day. No state is kept between calls.
 * Amounts and dates are selected through dialect expressions and parsed back by the matching
 * readers.
 */
#include "server/accounting/LedgerQueries.h"

#include "common/Variant.h"
#include "server/Database.h"
#include "server/ReadOnlyRunner.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/core/RecordSetQuery.h"
#include "server/vouchers/VoucherAnnulment.h"

#include <QMap>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <array>
#include <tuple>

namespace LedgerQueriesDetail {

// A CBL_ASI_EST_ID. Entries in this state add nothing to balances, and a voucher linked only to
// such entries still counts as having none.
constexpr int AnnulledEntry = 0;
constexpr int PendingApprovalState = 7;
// A pending voucher is not yet a document; a rejected one was closed
// without effect, as an annulled one: its entry deleted, its balance zero.
constexpr std::array LeftOutOfBooks{AnnulledVoucherState, FormerRejectedVoucherState, PendingApprovalState,
                                    RejectedVoucherState};

// Pairs with StoredAmount: a column selected through this wrapper is the one StoredAmount reads
// back. The day and dateOf helpers pair the same way for dates.
QString amount(Database& database, const QString& expression)
{
    return database.dialect().selectExpression(expression, ftBCD);
}

QString day(Database& database, const QString& expression)
{
    return database.dialect().selectExpression(expression, ftDate);
}

TDateTime dateOf(const QVariant& value, const QString& name)
{
    return SqlDialect::parseDateTimeText(value.toString(), name);
}

} // namespace LedgerQueriesDetail

// Tests the same list that the SQL condition below is built from, so a state added to the list
// changes both. A state not listed counts.
bool LedgerQueries::CountsInBooks(int cbteEstId)
{
    using namespace LedgerQueriesDetail;
    return std::find(LeftOutOfBooks.begin(), LeftOutOfBooks.end(), cbteEstId) == LeftOutOfBooks.end();
}

// The alias must name a CBTES row in the enclosing query. A voucher whose CBTE_EST_ID is NULL
// fails the condition, since NOT IN yields unknown for it.
QString LedgerQueries::CountsInBooksCondition(const QString& voucherAlias)
{
    using namespace LedgerQueriesDetail;
    QStringList states;
    for (const int state : LeftOutOfBooks)
        states.append(QString::number(state));
    return u"%1.CBTE_EST_ID NOT IN (%2)"_qs.arg(voucherAlias, states.join(u", "_qs));
}

// Credit less debit over the account and everything below it in the chart: lines of 100 debit and
// 30 credit give -70, and no lines give zero. The range includes first and excludes last, unlike
// the voucher search, which includes both ends. The recursion relies on PARENT_ID forming no
// cycle.
Currency LedgerQueries::AccountBalance(Database& database, int cblEjerId, int cblId, TDateTime first, TDateTime last)
{
    using namespace LedgerQueriesDetail;
    Currency balance;
    database.select(
        u"WITH RECURSIVE below(CBL_ID) AS (SELECT CBL_ID FROM CBLS WHERE CBL_ID = ? "
        "UNION ALL SELECT c.CBL_ID FROM CBLS c JOIN below b ON c.PARENT_ID = b.CBL_ID) "
        "SELECT %1, %2 FROM CBL_ASIENTOS_DET d JOIN below b ON b.CBL_ID = d.CBL_ID "
        "JOIN CBL_ASIENTOS e ON e.CBL_ASI_ID = d.CBL_ASI_ID "
        "WHERE e.CBL_EJER_ID = ? AND e.CBL_ASI_EST_ID <> ? AND e.FECHA >= ? AND e.FECHA < ?"_qs.arg(
            amount(database, u"d.IMP_DEBE"_qs), amount(database, u"d.IMP_HABER"_qs)),
        {cblId, cblEjerId, AnnulledEntry, SqlDialect::dateText(first), SqlDialect::dateText(last)},
        [&](const QSqlQuery& row) {
            balance += StoredAmount(database, row.value(1), u"IMP_HABER"_qs)
                       - StoredAmount(database, row.value(0), u"IMP_DEBE"_qs);
        });
    return balance;
}

// Empty when the year does not exist, so callers must test the result before using either date.
std::optional<std::pair<TDateTime, TDateTime>> LedgerQueries::YearBounds(Database& database, int cblEjerId)
{
    using namespace LedgerQueriesDetail;
    std::optional<std::pair<TDateTime, TDateTime>> bounds;
    database.select(u"SELECT %1, %2 FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs.arg(day(database, u"FEC_INI"_qs),
                                                                                     day(database, u"FEC_FIN"_qs)),
                    {cblEjerId}, [&](const QSqlQuery& row) {
                        bounds = std::pair{dateOf(row.value(0), u"FEC_INI"_qs), dateOf(row.value(1), u"FEC_FIN"_qs)};
                    });
    return bounds;
}

QString LedgerQueries::IsWithholdingCertificateCondition(const QString& voucherAlias)
{
    return u"EXISTS (SELECT 1 FROM CBTE_RETENCIONES r WHERE r.CBTE_RET_ID = %1.CBTE_ID)"_qs.arg(voucherAlias);
}

// The voucher's link of class 2 leads to its loan, whose own type wins over its definition's. Only
// a loan type with a sign other than 0 makes this true; instalments of a loan with sign 0 are not
// excluded by it.
QString LedgerQueries::IsInstalmentOfABookedLoanCondition(const QString& voucherAlias)
{
    constexpr int InstalmentSet = 2; // CBTEREL_CLASIF_ID
    // The outer alias must not be s, l, ld or lt: the inner tables would hide it and the test
    // would compare the wrong row.
    return u"EXISTS (SELECT 1 FROM CBTE_CBTE s JOIN CBTES l ON l.CBTE_ID = s.CBTE_REL_ID "
           "JOIN CBTE_DEF ld ON ld.CBTEDEF_ID = l.CBTEDEF_ID "
           "JOIN CBTE_TIPOS lt ON lt.CBTETIPO_ID = COALESCE(l.CBTETIPO_ID, ld.CBTETIPO_ID) "
           "WHERE s.CBTE_ID = %1.CBTE_ID AND s.CBTEREL_CLASIF_ID = %2 AND lt.SIGNO <> 0)"_qs.arg(
               voucherAlias, QString::number(InstalmentSet));
}

// The expression is pasted into the text as it stands, so it may be a column of an outer query, as
// below, or an id. The aliases p, o and od are taken here.
QString LedgerQueries::PaidPaymentOrdersQuery(const QString& voucherExpression)
{
    constexpr int PaymentRelation = 3; // CBTEREL_CLASIF_ID
    constexpr int PaymentOrderType = 7;
    return u"SELECT o.CBTE_ID FROM CBTE_CBTE p JOIN CBTES o ON o.CBTE_ID = p.CBTE_REL_ID "
           "JOIN CBTE_DEF od ON od.CBTEDEF_ID = o.CBTEDEF_ID WHERE p.CBTE_ID = %1 "
           "AND p.CBTEREL_CLASIF_ID = %2 AND COALESCE(o.CBTETIPO_ID, od.CBTETIPO_ID) = %3"_qs.arg(
               voucherExpression, QString::number(PaymentRelation), QString::number(PaymentOrderType));
}

QString LedgerQueries::PaysAPaymentOrderCondition(const QString& voucherAlias)
{
    return u"EXISTS (%1)"_qs.arg(PaidPaymentOrdersQuery(voucherAlias + u".CBTE_ID"_qs));
}

// Visits vouchers by issue date, then definition, then id, while the query is being read. A
// cbteDefId of 0 or less takes every definition.
void LedgerQueries::ForEachGroupingVoucher(Database& database, TDateTime first, TDateTime last,
                                           const std::function<void(const GroupingVoucher&)>& visit, int cbteDefId)
{
    using namespace LedgerQueriesDetail;
    // Binds follow the order of the question marks in the finished text: the two dates, the entry
    // state, then the definition, whose condition comes last. A new condition with a bind must
    // keep that order.
    QVariantList binds{SqlDialect::dateText(first), SqlDialect::dateText(last), AnnulledEntry};
    QString definition;
    if (cbteDefId > 0) {
        definition = u"AND c.CBTEDEF_ID = ? "_qs;
        binds.append(cbteDefId);
    }
    // A type of sign 0 passes only if the voucher pays a payment order. A GENERA_ASIENTO of N opts
    // a single voucher out. The classification is a left join, so definitions without one still
    // appear.
    database.select(
        u"SELECT c.CBTE_ID, c.CBTEDEF_ID, %1, f.CBTE_DSCR, k.CBTE_CLASIF, %2 FROM CBTES c "
        "JOIN CBTE_DEF f ON f.CBTEDEF_ID = c.CBTEDEF_ID LEFT JOIN CBTES_CLASIF k ON k.CBTECLASIF_ID = f.CBTECLASIF_ID "
        "JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = COALESCE(c.CBTETIPO_ID, f.CBTETIPO_ID) "
        "WHERE c.FEC_EMISION >= ? AND c.FEC_EMISION <= ? AND %4 AND (t.SIGNO <> 0 OR %7) AND NOT %5 AND NOT %6 "
        "AND NOT EXISTS (SELECT 1 FROM CBL_ASI_CBTES a JOIN CBL_ASIENTOS e ON e.CBL_ASI_ID = a.CBL_ASI_ID "
        "WHERE a.CBTE_ID = c.CBTE_ID AND e.CBL_ASI_EST_ID <> ?) "
        "AND NOT EXISTS (SELECT 1 FROM CBL_CBTE_GEN_ASI g WHERE g.CBTE_ID = c.CBTE_ID AND g.GENERA_ASIENTO = 'N') "
        "%3ORDER BY c.FEC_EMISION, c.CBTEDEF_ID, c.CBTE_ID"_qs
            .arg(day(database, u"c.FEC_EMISION"_qs), amount(database, u"c.IMPORTE"_qs), definition,
                 CountsInBooksCondition(u"c"_qs), IsWithholdingCertificateCondition(u"c"_qs),
                 IsInstalmentOfABookedLoanCondition(u"c"_qs), PaysAPaymentOrderCondition(u"c"_qs)),
        binds,
        [&](const QSqlQuery& row) {
            GroupingVoucher voucher;
            voucher.cbteId = row.value(0).toLongLong();
            voucher.cbteDefId = row.value(1).toInt();
            voucher.date = dateOf(row.value(2), u"FEC_EMISION"_qs);
            voucher.definition = row.value(3).toString();
            voucher.classification = row.value(4).toString();
            voucher.amount = StoredAmount(database, row.value(5), u"IMPORTE"_qs);
            visit(voucher);
        });
}

// A modo of 1 groups by month, any other value by day, and the date columns differ accordingly. An
// unknown year answers with the columns but no rows.
QByteArray LedgerQueries::GroupingCandidates(Database& database, int modo, int cblEjerId, TDateTime first,
                                             TDateTime last)
{
    const bool monthly = modo == 1;
    ReadOnlyRows rows;
    // The order of these columns must match the order in which each row is filled at the end.
    rows.columns = monthly ? QStringList{u"CBTEDEF_ID"_qs, u"CBL_EJER_ID"_qs, u"ANIO"_qs, u"MES"_qs}
                           : QStringList{u"CBTEDEF_ID"_qs, u"CBL_EJER_ID"_qs, u"FECHA"_qs};
    rows.columns << u"CBTE_DSCR"_qs << u"CBTE_CLASIF"_qs << u"CANT_CBTES"_qs << u"IMPORTE"_qs;
    // The year bounds the range.
    const auto year = YearBounds(database, cblEjerId);
    if (!year)
        return ReadOnlyRowsPacket(rows);

    struct Group
    {
        QString definition, classification;
        int count = 0;
        Currency total;
    };
    // (definition, year, month, day): day 0 when monthly.
    QMap<std::tuple<int, int, int, int>, Group> groups;
    // Takes the overlap of the range and the year: 15 December to 20 January in a calendar year
    // becomes 15 to 31 December. With no overlap the start falls after the end and nothing is
    // visited.
    ForEachGroupingVoucher(database, qMax(first, year->first), qMin(last, year->second),
                           [&](const GroupingVoucher& voucher) {
                               int y = 0, m = 0, d = 0;
                               voucher.date.decodeDate(y, m, d);
                               // The first voucher of a key creates an empty group. Two vouchers
                               // of definition 5 on 3 and 20 March 2024 share the key (5, 2024, 3,
                               // 0) when monthly, giving a count of 2; by day they form two
                               // groups.
                               Group& group = groups[{voucher.cbteDefId, y, m, monthly ? 0 : d}];
                               // Rewritten by each voucher without harm, as both texts depend only
                               // on the definition, which is part of the key.
                               group.definition = voucher.definition;
                               group.classification = voucher.classification;
                               ++group.count;
                               group.total += voucher.amount;
                           });
    // The map iterates in key order, so rows come out by definition and then by date.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const auto& [definition, y, m, d] = it.key();
        VariantArray row{definition, cblEjerId};
        if (monthly)
            row << y << m;
        else
            row << Variant(TDateTime::encodeDate(y, m, d));
        row << it->definition << it->classification << it->count << Variant(it->total);
        rows.rows.append(row);
    }
    return ReadOnlyRowsPacket(rows);
}

// Runs the query stored with the account. An account without query text answers with an empty set
// that has no columns either.
QByteArray LedgerQueries::LedgerVouchers(Database& database, int cblId, int cblEjerId, TDateTime first, TDateTime last)
{
    const QString sql =
        database.scalar(u"SELECT SQL_TEXT FROM CBLS WHERE CBL_ID = ?"_qs, {cblId}).toString().trimmed();
    if (sql.isEmpty())
        return ReadOnlyRowsPacket(ReadOnlyRows{});
    // The stored query takes whichever of the four it names.
    const QHash<QString, Variant> offered{{u"CBL_ID"_qs, cblId},
                                          {u"CBL_EJER_ID"_qs, cblEjerId},
                                          {u"FEC_INI"_qs, Variant(first)},
                                          {u"FEC_FIN"_qs, Variant(last)}};
    QHash<QString, Variant> parameters;
    // Names match in any case, but the value is stored under the query's own spelling: a parameter
    // written Fec_Ini receives first under Fec_Ini. A name outside the four gets no value here.
    for (const QString& name : ReadOnlyRunner::parameterNames(sql))
        if (offered.contains(name.toUpper()))
            parameters.insert(name, offered.value(name.toUpper()));
    ReadOnlyRunner runner(database);
    return ReadOnlyRowsPacket(runner.select(sql, parameters));
}

/*
 * Guards liquidations at two points of a save. For line rows, SettlementLineRule checks the
 * liquidation and notes its id in a set kept per thread; ClearTouchedSettlements has to run before
 * those rows and CheckTouchedSettlements after them, on the same thread. CheckSettlementHeader
 * handles the header row and compares it with the lines as stored at that moment. The process,
 * table, texts and sum come from SettlementKind, so the rules are the same for rentals and
 * services.
 */
#include "server/services/SettlementRules.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace SettlementRulesDetail {

constexpr int Draft = 11;
constexpr int Final = 12;

qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// The liquidations whose lines this apply changed, checked once its rows are written.
thread_local QSet<qint64> touchedSettlements;

struct Stored
{
    bool found = false;
    int process = 0;
    int state = 0;
};

Stored load(Database& database, qint64 id, bool lock)
{
    Stored stored;
    // With lock set, PostgreSQL holds the row until the transaction ends, so another session
    // cannot change the state between this check and the save. The clause is left out for other
    // databases, as SQLite has no such syntax.
    const QString sql = u"SELECT D.PRC_ID, C.CBTE_EST_ID FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                        "WHERE C.CBTE_ID = ?"_qs
                        + (lock && database.dialect().isPostgres() ? u" FOR UPDATE"_qs : QString());
    database.select(sql, {id}, [&](const QSqlQuery& query) {
        stored.found = true;
        stored.process = query.value(0).toInt();
        stored.state = query.value(1).toInt();
    });
    return stored;
}

int lineCount(Database& database, const SettlementKind& kind, qint64 settlement)
{
    return database.scalar(u"SELECT COUNT(*) FROM %1 WHERE CBTE_ID = ?"_qs.arg(kind.linesTable), {settlement}).toInt();
}

} // namespace SettlementRulesDetail

void SettlementLineRule(ApplyRow& row, const SettlementKind& kind, qint64 settlement)
{
    using namespace SettlementRulesDetail;
    const Stored stored = load(row.database, settlement, false);
    if (!stored.found || stored.process != kind.process)
        throw Exception(kind.notSettlement.arg(settlement));
    // An accepted liquidation is not tested again in this apply. This comes after the test of its
    // kind, which therefore runs for each row.
    if (SettlementRulesDetail::touchedSettlements.contains(settlement))
        return;
    // The first line of a new liquidation finds none stored and passes even when the state is
    // already final. The second would find one and be refused, but by then the id is in the set
    // and the row returns above.
    const bool isNew = row.kind == ApplyKind::Insert && lineCount(row.database, kind, settlement) == 0;
    if (stored.state != Draft && !isNew)
        throw Exception(kind.draftOnly);
    SettlementRulesDetail::touchedSettlements.insert(settlement);
}

void ClearTouchedSettlements() { SettlementRulesDetail::touchedSettlements.clear(); }

void CheckTouchedSettlements(ApplyCompanions& companions, const SettlementKind& kind)
{
    // Empties the set before checking, so an exception below leaves no ids behind for the next
    // apply on this thread.
    const QSet<qint64> settlements = std::exchange(SettlementRulesDetail::touchedSettlements, {});
    for (const qint64 settlement : settlements)
        if (SettlementRulesDetail::lineCount(companions.database, kind, settlement) == 0)
            throw Exception(u"No puede emitir una liquidación sin conceptos"_qs);
}

void CheckSettlementHeader(ApplyRow& row, const SettlementKind& kind)
{
    using namespace SettlementRulesDetail;
    if (row.kind != ApplyKind::Modify)
        return;
    const qint64 id = key(row.current(u"CBTE_ID"_qs));
    const Stored stored = load(row.database, id, true);
    // A voucher of another process passes silently here, whereas SettlementLineRule refuses it:
    // headers of other vouchers take this road too.
    if (!stored.found || stored.process != kind.process)
        return;
    // Annulment changes the state through its own road, never through a save.
    if (stored.state != Draft)
        throw Exception(kind.draftOnly);
    const int state = row.current(u"CBTE_EST_ID"_qs).toInt();
    if (state != Draft && state != Final)
        throw Exception(u"La liquidación sólo puede guardarse en estado Borrador o Definitivo."_qs);
    // Filled by linesTotal through its reference. It is tested before the amounts because a
    // liquidation of 0 without lines would otherwise agree with its empty sum.
    int count = 0;
    const Currency lines = kind.linesTotal(row.database, id, count);
    if (count == 0)
        throw Exception(u"No puede emitir una liquidación sin conceptos"_qs);
    // An amount the save leaves unchanged is the stored one.
    const Variant sent = row.values.value(u"IMPORTE"_qs);
    const Currency amount =
        !sent.isEmptyOrNull() ? sent.toCurrency()
                              : StoredAmount(row.database.scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {id}));
    // Exact, with no tolerance: 100.00 against lines of 99.99 is refused.
    if (amount != lines)
        throw Exception(u"El importe de la liquidación no coincide con la suma de sus conceptos."_qs);
}

Currency StoredAmount(const QVariant& value)
{
    // A null, such as the sum over no rows, counts as zero.
    if (value.isNull())
        return {};
    return value.typeId() == QMetaType::Double ? Currency::fromDouble(value.toDouble())
                                               : Currency::parse(value.toString());
}

int CountSettlements(Database& database, int process, const TDateTime& date)
{
    // Serves only to get the month's length: for a February date the range runs from the 1st to
    // the 28th, or the 29th in a leap year, both ends included.
    const QDate first(date.year(), date.month(), 1);
    return database
        .scalar(u"SELECT COUNT(*) FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE D.PRC_ID = ? "
                "AND C.CBTE_EST_ID <> 0 AND C.FEC_IMPUT >= ? AND C.FEC_IMPUT <= ?"_qs,
                {process, SqlDialect::dateText(TDateTime::encodeDate(date.year(), date.month(), 1)),
                 SqlDialect::dateText(TDateTime::encodeDate(date.year(), date.month(), first.daysInMonth()))})
        .toInt();
}

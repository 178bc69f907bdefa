/*
 * Judges the voucher headers of a save after they are stored. Each header that is new or changed
 * in a deciding column is read back by its key and turned into a place: a lock name, a query for a
 * rival and a refusal text. The place is locked on PostgreSQL before the query runs, and a rival
 * found makes the save throw. Because the judged voucher is already in the table, the queries
 * leave out its own key.
 */
#include "server/vouchers/GeneratedVoucherOnce.h"

#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/services/ServiceGenerationCalls.h"
#include "server/vouchers/MembershipFeeCalls.h"
#include "server/vouchers/SavingsInterest.h"
#include "server/vouchers/SavedVoucherHead.h"
#include "server/vouchers/VoucherDeltaRows.h"


#include <functional>

namespace GeneratedVoucherOnceDetail {

constexpr int FeeProcess = 2;
constexpr int SavingsProcess = 27;
constexpr int ServicesProcess = 83;

// What a stored header says about the place it takes.
struct StoredHeader
{
    // Stays 0 when no stored voucher was found, which the caller takes as nothing to judge.
    qint64 cbteId = 0;
    int definition = 0;
    int definitionProcess = 0;
    int process = 0;
    int party = 0;
    int account = 0;
    TDateTime imputed;
    bool live = false;
};

// One kind of generated voucher: the name of its place (what is locked),
// the other live voucher in it (asked once the place is locked), and the
// generator's words for it.
struct Place
{
    // Saves that compete must build exactly the same text here, since its hash is what they lock.
    QString name;
    // Holds a reference to the database, so it must run while that object lives; it returns 0 when
    // the place is free.
    std::function<qint64()> other;
    QString refusal;
};

// MIN over no rows gives null, which becomes 0 here, so callers need only test for a key above 0.
qint64 firstKey(Database& database, const QString& sql, const QVariantList& binds)
{
    const QVariant found = database.scalar(sql, binds);
    return found.isNull() ? 0 : found.toLongLong();
}

// A new header, or one whose columns that decide its place are written: a
// column whose two halves agree keeps its stored value.
bool placesVoucher(const DataPacket& delta, const WrittenRow& row)
{
    if (row.inserted)
        return true;
    const RecordStore& store = delta.levels.front().store;
    // The columns that placeOf and the live test depend on. A new rule that reads another column
    // needs it here too, or an edit of that column alone would go unjudged. A column absent from
    // the delta is passed over.
    for (const QStringView field : {u"CBTEDEF_ID", u"ID", u"CTA_ID", u"FEC_IMPUT", u"CBTE_EST_ID", u"PRC_ID"}) {
        const int index = store.indexOf(field);
        if (index >= 0 && !store.sameValue(row.original, row.row, index))
            return true;
    }
    return false;
}

// An inserted row's key is looked up among the values the apply reports as changed, matched by
// level 0 and the row's ordinal; an updated row carries its key in the delta. It returns 0 when
// neither gives one, and the caller then skips the row.
qint64 savedKey(const ApplyCompanions& companions, const WrittenRow& row)
{
    if (row.inserted) {
        for (const AppliedRowValues& applied : companions.outcome.changedValues)
            if (applied.level == 0 && applied.ordinal == int(row.row))
                for (const auto& [name, value] : applied.values)
                    if (name == u"CBTE_ID")
                        return value.toInt64();
        return 0;
    }
    const Variant key = WrittenDeltaValue(companions.delta, 0, row, u"CBTE_ID");
    return key.isEmptyOrNull() ? 0 : key.toInt64();
}

StoredHeader storedHeader(Database& database, qint64 cbteId)
{
    StoredHeader header;
    const SavedVoucherHead row = SavedVoucherHead::of(database, cbteId);
    if (!row.found())
        return header;
    header.cbteId = cbteId;
    header.definition = row.value(u"CBTEDEF_ID").toInt();
    header.definitionProcess = row.value(u"DEF_PRC_ID").toInt();
    header.process = row.value(u"PRC_ID").toInt();
    header.party = row.value(u"ID").toInt();
    header.account = row.value(u"CTA_ID").toInt();
    const QString imputed = row.value(u"FEC_IMPUT").toString();
    // The time of day is dropped, so vouchers imputed at different hours of one day share a place.
    if (!imputed.isEmpty())
        header.imputed = SqlDialect::parseDateTimeText(imputed, u"FEC_IMPUT"_qs).datePart();
    // A null state counts as not live, just as state 0 does.
    header.live = !row.value(u"CBTE_EST_ID").isNull() && row.value(u"CBTE_EST_ID").toInt() != 0;
    return header;
}

// The place a generated voucher takes; an empty name for any other voucher.
Place placeOf(Database& database, const StoredHeader& header)
{
    // Tested first and by the definition's process; the two kinds below go by the process on the
    // header itself.
    if (header.definitionProcess == FeeProcess) {
        // The month's bounds: for 17 February 2024 they are the 1st and, by adding a month and
        // taking away a day, the 29th.
        const TDateTime first = TDateTime::encodeDate(header.imputed.year(), header.imputed.month(), 1);
        const QString from = SqlDialect::dateText(first);
        const QString to = SqlDialect::dateText(first.addMonths(1).addDays(-1));
        // The definition is not part of this name, so fees of two definitions for one member and
        // month compete for the same place.
        return {u"CUOTA %1 %2"_qs.arg(header.party).arg(from.left(7)),
                [&database, header, from, to] {
                    return firstKey(database, MemberFeesOfMonthSql(u"MIN(c.CBTE_ID)"_qs) + u" AND c.CBTE_ID <> ?"_qs,
                                    {header.party, from, to, header.cbteId});
                },
                u"La cuota existe. Consulte el cbte CID:%1"_qs};
    }
    if (header.process == ServicesProcess)
        // Months apart, two vouchers can still bill one period of a longer
        // service: the lock holds the member's whole definition.
        return {u"SERVICIO %1 %2"_qs.arg(header.definition).arg(header.party),
                [&database, header] {
                    // Worked out inside the query, and so after the lock is held, from the
                    // member's services as they are then.
                    const int months =
                        MemberServicePeriodMonths(database, header.party, header.definition, header.imputed);
                    return ServiceVoucherInPeriod(database, header.party, header.definition, months, header.imputed,
                                                  header.cbteId);
                },
                u"Ya se ha generado el comprobante en el período seleccionado. Consulte el cbte CID:%1"_qs};
    // A savings header without an account takes no place and falls through to the empty one below.
    if (header.process == SavingsProcess && header.account > 0) {
        const QString day = SqlDialect::dateText(header.imputed);
        // Definition, account and day are all in the name, so another day or another definition is
        // another place.
        return {u"CUENTA %1 %2 %3"_qs.arg(header.definition).arg(header.account).arg(day),
                [&database, header, day] {
                    return firstKey(database, AccountVoucherOfDaySql() + u" AND CBTE_ID <> ?"_qs,
                                    {header.account, header.definition, day, header.cbteId});
                },
                u"Ya se ha generado un comprobante en la fecha seleccionada. Consulte el Cbte CID: %1"_qs};
    }
    return {};
}

} // namespace GeneratedVoucherOnceDetail

void CheckGeneratedOnce(ApplyCompanions& companions)
{
    using namespace GeneratedVoucherOnceDetail;
    Database& database = companions.database;
    for (const WrittenRow& row : WrittenDeltaRows(companions.delta, 0)) {
        if (!placesVoucher(companions.delta, row))
            continue;
        const qint64 cbteId = savedKey(companions, row);
        if (cbteId <= 0)
            continue;
        const StoredHeader header = storedHeader(database, cbteId);
        // Without an imputation date there is no month, period or day to hold, and a voucher that
        // is not live holds none.
        if (header.cbteId == 0 || !header.live || header.imputed.value() <= 0)
            continue;
        const Place place = placeOf(database, header);
        if (place.name.isEmpty())
            continue;
        // Another save of this place waits here until this one ends, then
        // sees what it left.
        if (database.dialect().isPostgres())
            database.scalar(u"SELECT pg_advisory_xact_lock(hashtext(?))"_qs, {place.name});
        // Must stay after the lock. Two different names may share a hash, but that only makes one
        // save wait for the other: this query alone decides the refusal.
        const qint64 other = place.other();
        if (other > 0)
            throw Exception(place.refusal.arg(other));
    }
}

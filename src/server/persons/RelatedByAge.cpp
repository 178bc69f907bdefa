/*
 * Counts a person's relatives whose age on a given date falls in a range. The relatives come
 * either from a packet sent by the client or from PER_PER, and both sources are reduced to the
 * same small list, so one loop filters by relation and age whatever the origin. Nothing is written
 * and no state is kept between calls.
 */
#include "server/persons/RelatedByAge.h"

#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/Database.h"
#include "server/MemoryBudget.h"
#include "server/ProviderError.h"
#include "server/ServerModule.h"

#include <QSqlQuery>

namespace RelatedByAgeDetail {

// Both fields stay variants because either may be null: a null birth is never counted, and a null
// relation matches only when no relation is asked for.
struct Relative
{
    Variant birth;
    Variant relation;
};

QList<Relative> fromPacket(const Variant& argument)
{
    const QByteArray bytes = argument.toBytes();
    // The decoding budget is derived from the size of the bytes received.
    const DataPacket packet =
        RequestMemory::decode(bytes.size(), [&](DecodeBudget& budget) { return decodePacket(bytes, budget); });
    QList<Relative> relatives;
    if (packet.levels.isEmpty())
        return relatives;
    const PacketLevel& level = packet.levels[0];
    const int birth = level.store.indexOf(u"FEC_NAC"_qs);
    const int relation = level.store.indexOf(u"PER_RELTIPO_ID"_qs);
    // Without birth dates no age can be worked out, so the call fails instead of returning 0. A
    // missing relation column is tolerated and read as null.
    if (birth < 0)
        throw EProviderError(u"El grupo familiar enviado no trae la fecha de nacimiento (FEC_NAC)."_qs);
    for (int r = 0; r < level.store.rowCount(); ++r) {
        // A change log carries a modified row twice and keeps deleted ones.
        const quint8 state = size_t(r) < level.rowStates.size() ? level.rowStates[size_t(r)] : quint8(rsUnmodified);
        // Only the current version of a modified row passes, so each relative is counted once. A
        // row with no recorded state is taken as unmodified.
        if ((state & rsDeleted) || (state & rsOriginal))
            continue;
        const auto row = RecordStore::RowId(r);
        relatives.append({level.store.value(row, birth), relation >= 0 ? level.store.value(row, relation) : Variant()});
    }
    return relatives;
}

QList<Relative> fromDatabase(Database& database, qint64 person)
{
    QList<Relative> relatives;
    database.select(u"SELECT FEC_NAC, PER_RELTIPO_ID FROM PER_PER WHERE PER_ID = ?"_qs, {person},
                    [&](const QSqlQuery& query) {
                        relatives.append({database.dialect().fromSqlValue(query.value(0), ftDate, u"FEC_NAC"_qs),
                                          database.dialect().fromSqlValue(query.value(1), ftInteger, u"PER_RELTIPO_ID"_qs)});
                    });
    return relatives;
}

} // namespace RelatedByAgeDetail

int AgeOn(TDateTime birth, TDateTime date)
{
    return birth.wholeYearsUntil(date);
}

// Reads arguments 1 to 5 without checking the size, so the caller must supply them; only the
// packet at index 6 is optional.
Variant GetCountPerRelByRangoEdad(CallContext& context)
{
    using namespace RelatedByAgeDetail;
    const VariantArray& args = context.arguments;
    const qint64 person = args[1].toInt64();
    const int from = args[2].toInt();
    const int to = args[3].toInt();
    const TDateTime date = args[4].toDateTime();
    const int relation = args[5].isEmptyOrNull() ? -1 : args[5].toInt();
    // The packet wins whenever it is present as bytes, even if it holds no relatives; the saved
    // rows are not consulted then. With neither a packet nor a positive person id the count is 0.
    const QList<Relative> relatives = args.size() > 6 && args[6].type() == VarType::Bytes
                                          ? fromPacket(args[6])
                                          : (person > 0 ? fromDatabase(context.database, person) : QList<Relative>());
    int count = 0;
    for (const Relative& relative : relatives) {
        if (relative.birth.isEmptyOrNull())
            continue;
        if (relation >= 1 && (relative.relation.isEmptyOrNull() || relative.relation.toInt() != relation))
            continue;
        // Both limits are inclusive. Born on 20 May 2010, a relative is 13 on 19 May 2024 and 14
        // the next day, so a range of 14 to 18 counts them only from the 20th.
        const int age = AgeOn(relative.birth.toDateTime(), date);
        if (age >= from && age <= to)
            ++count;
    }
    return count;
}

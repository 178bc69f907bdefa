/*
 * Builds a one-level packet in memory, with values computed from the row index alone, so that two
 * builds of one size hold the same data. BuiltOnce keeps such packets by row count for benchmarks
 * to share.
 */
#pragma once

#include "packet/DataPacket.h"

#include <map>

// A provider's typical answer, rows x 12 fields: integers, texts, currencies,
// dates, floats, booleans and some nulls.
namespace ProviderRows {

inline FieldDesc field(const char* name, TFieldType type, int size = 0)
{
    FieldDesc desc;
    desc.name = QString::fromLatin1(name);
    desc.type = type;
    desc.size = size;
    return desc;
}

inline DataPacket packet(int rowCount)
{
    DataPacket packet;
    // The setters below address these columns by position, 0 to 11, so a field added or moved here
    // means renumbering them.
    packet.levels.append(PacketLevel{RecordStore({
                                         field("CLI_ID", ftInteger), field("TIPO", ftSmallint),
                                         field("NOMBRE", ftString, 40), field("DOMICILIO", ftString, 60),
                                         field("IMPORTE", ftCurrency), field("SALDO", ftCurrency),
                                         field("TASA", ftFloat), field("FECHA", ftDate),
                                         field("FEC_ALTA", ftDateTime), field("ACTIVO", ftBoolean),
                                         field("NRO_DOC", ftLargeint), field("OBSERVACION", ftString, 100),
                                     }),
                                     -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    store.reserve(rowCount);
    const qint64 day = TDateTime::MSecsPerDay;
    for (int i = 0; i < rowCount; ++i) {
        const auto row = store.appendRow();
        store.setInt(row, 0, i + 1);
        store.setInt(row, 1, i % 7);
        store.setString(row, 2, QStringLiteral("Socio número %1").arg(i));
        // Rows 0, 5, 10 and so on get no DOMICILIO, which leaves the nulls; OBSERVACION is set on
        // every third row only.
        if (i % 5 != 0)
            store.setString(row, 3, QStringLiteral("Av. Rivadavia %1, Buenos Aires").arg(i * 3));
        // Widened before multiplying: as an int the product would overflow from row 173956 on.
        store.setCurrency(row, 4, Currency::fromRaw(qint64(i) * 12345));
        store.setCurrency(row, 5, Currency::fromRaw(-qint64(i) * 777));
        store.setFloat(row, 6, 1.0 + i / 1000.0);
        store.setMSecs(row, 7, (45000 + i % 3650) * day);
        // Both remainders keep the value in range: row 3661 falls on day 44011 at 01:01:01.
        store.setMSecs(row, 8, (44000 + i % 3650) * day + (i % 86400) * 1000);
        store.setBool(row, 9, i % 2 == 0);
        // Starts beyond 32 bits, so the column really needs its large integer type.
        store.setInt(row, 10, 20000000000LL + i);
        if (i % 3 == 0)
            store.setString(row, 11, QStringLiteral("Observación %1").arg(i));
    }
    return packet;
}

// The packet of each size a benchmark builds with Build, made once for the run:
// building a million rows is not what is measured.
template <DataPacket (*Build)(int)>
const DataPacket& BuiltOnce(int rows)
{
    // Each Build function has a map of its own. The references handed out stay valid as sizes are
    // added, because a std::map does not move its elements. Nothing locks the map, so calls must
    // not overlap.
    static std::map<int, DataPacket> packets;
    auto found = packets.find(rows);
    if (found == packets.end())
        found = packets.emplace(rows, Build(rows)).first;
    return found->second;
}

} // namespace ProviderRows

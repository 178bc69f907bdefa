/*
 * Checks that rows written cell by cell through PacketRowWriter come out byte for byte as
 * encodePacket encodes the same store. Pseudo-random rows are built in a packet, its store is
 * replayed into a writer, and the two encodings are compared. The writer is given the encoded head
 * first, then beginRow before the cells of each row, and finish once at the end.
 */
#include "packet/PacketRowWriter.h"

#include "PacketSamples.h"
#include "packet/PacketCodec.h"

#include <gtest/gtest.h>

#include <random>

namespace PacketRowWriterTest {

// The rows of a store written cell by cell; cells left out (every other null
// when skipNulls) are null too.
QByteArray writtenStraight(const RecordStore& store, bool skipNulls)
{
    PacketRowWriter writer(store.fields(), encodePacketHead(store.fields()));
    for (int r = 0; r < store.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        writer.beginRow();
        for (int f = 0; f < store.fieldCount(); ++f) {
            if (store.isNull(row, f)) {
                // With skipNulls a null cell in an odd field gets no call at all: if fields 1 and
                // 2 are both null, only 2 is written as null.
                if (!skipNulls || f % 2 == 0)
                    writer.null(f);
            } else if (CellKindOf(store.field(f).type) == CellKind::Bytes) {
                writer.bytes(f, store.bytesView(row, f));
            } else {
                writer.slot(f, store.slot(row, f));
            }
        }
    }
    return writer.finish();
}

// Rows of every storable type whose cells are drawn from each type's two
// values and null, by seed.
DataPacket drawnPacket(unsigned seed, int rows)
{
    const std::vector<PacketSamples::TypedValues> types = PacketSamples::everyType();
    DataPacket packet = PacketSamples::everyTypePacket();
    RecordStore& store = packet.levels[0].store;
    std::mt19937 draw(seed);
    for (int r = 0; r < rows; ++r) {
        const auto row = store.appendRow();
        for (size_t f = 0; f < types.size(); ++f) {
            // One draw per cell: 0 stores the first value, 1 the second, and 2 leaves the cell
            // null as appendRow made it. The same seed gives the same draws on each run.
            switch (draw() % 3) {
            case 0: store.setValue(row, int(f), types[f].first); break;
            case 1: store.setValue(row, int(f), types[f].second); break;
            default: break;
            }
        }
    }
    return packet;
}

TEST(PacketRowWriter, WritesTheBytesEncodePacketGivesForTheSameRows)
{
    for (const unsigned seed : {1u, 7u, 42u, 1234u, 99991u}) {
        // Enough rows to outgrow the first room several times.
        for (const int rows : {0, 1, 40, 3000}) {
            const DataPacket packet = drawnPacket(seed, rows);
            const QByteArray expected = encodePacket(packet);
            EXPECT_EQ(writtenStraight(packet.levels[0].store, false), expected) << "seed " << seed << ", " << rows;
            EXPECT_EQ(writtenStraight(packet.levels[0].store, true), expected) << "seed " << seed << ", " << rows;
            PacketSamples::expectSamePackets(packet, decodePacket(writtenStraight(packet.levels[0].store, true)));
        }
    }
}

TEST(PacketRowWriter, AHeadOfImpossibleFieldsIsRefusedAsEncodePacketRefusesIt)
{
    // The two names differ only in case, which is enough for them to count as repeated.
    const FieldDescs repeated{PacketSamples::field(u"A"_qs, ftInteger), PacketSamples::field(u"a"_qs, ftString, 5)};
    EXPECT_THROW(encodePacketHead(repeated), EPacketError);
}

} // namespace PacketRowWriterTest

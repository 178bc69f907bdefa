/*
 * Builds sample packets for codec tests and compares two packets in full. everyType supplies the
 * typed values that everyTypePacket lays out as one field per entry, while masterDetailPacket
 * links three levels through child level and parent field numbers. expectSamePackets then checks a
 * decoded packet against its source, including the field descriptions. Tests may alter a returned
 * packet, for example to turn it into a delta, as long as row states match the rows of each level.
 */
#pragma once

#include "packet/DataPacket.h"

#include <gtest/gtest.h>

#include <vector>

// Packets for codec tests: one field of every storable type, and a master
// with a nested detail level.
namespace PacketSamples {

// Members not set here keep the defaults of FieldDesc. Callers add flags, precision or the child
// level afterwards.
inline FieldDesc field(const QString& name, TFieldType type, int size = 0)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    desc.size = size;
    return desc;
}

// One storable type with the size its field needs and the values for the first two sample rows. A
// size of 0 is used where the type has no declared length.
struct TypedValues
{
    TFieldType type;
    int size;
    Variant first;
    Variant second;
};

// Two values per type, limits included.
inline std::vector<TypedValues> everyType()
{
    // The length is passed explicitly because the data starts with a zero byte. Without it the
    // constructor would treat the literal as a C string and produce an empty array.
    const QByteArray binary("\x00\x01\xFF\x7F", 4);
    // The order matters, since everyTypePacket adjusts fields 1, 2 and 7 by position; add new
    // types at the end. The values aim at codec limits: integer extremes, markup characters, text
    // outside Latin-1, trailing spaces in a fixed-width field, and a blob of 70000 bytes, whose
    // length does not fit in 16 bits. The 1899 date lies before day zero of TDateTime.
    return {
        {ftString, 30, Variant(u"Ñandú \"citado\" <&>"), Variant(QString())},
        {ftSmallint, 0, Variant(-32768), Variant(32767)},
        {ftInteger, 0, Variant(INT_MIN), Variant(INT_MAX)},
        {ftWord, 0, Variant(0), Variant(65535)},
        {ftBoolean, 0, Variant(true), Variant(false)},
        {ftFloat, 0, Variant(0.1), Variant(-1.5e300)},
        {ftCurrency, 0, Variant(Currency::fromRaw(-12345678901234)), Variant(Currency::max())},
        {ftBCD, 0, Variant(Currency::fromRaw(5)), Variant(Currency::min())},
        {ftDate, 0, Variant(TDateTime::encodeDate(1, 1, 1)), Variant(TDateTime::encodeDate(9999, 12, 31))},
        {ftTime, 0, Variant(TDateTime::encodeTime(0, 0, 0)), Variant(TDateTime::encodeTime(23, 59, 59, 999))},
        {ftDateTime, 0, Variant(TDateTime::encodeDateTime(1899, 12, 29, 6, 0, 0)),
         Variant(TDateTime::encodeDateTime(2024, 2, 29, 10, 20, 30, 5))},
        {ftBytes, 4, Variant(binary), Variant(QByteArray("abcd"))},
        {ftVarBytes, 10, Variant(binary), Variant(QByteArray())},
        {ftAutoInc, 0, Variant(1), Variant(INT_MAX)},
        {ftBlob, 0, Variant(binary), Variant(QByteArray(70000, 'x'))},
        {ftMemo, 0, Variant(u"línea 1\r\nlínea 2"), Variant(QString())},
        {ftGraphic, 0, Variant(binary), Variant(QByteArray("GIF89a"))},
        {ftFmtMemo, 0, Variant(u"{\\rtf1 á}"), Variant(u"x")},
        {ftParadoxOle, 0, Variant(binary), Variant(QByteArray("o"))},
        {ftDBaseOle, 0, Variant(binary), Variant(QByteArray("d"))},
        {ftTypedBinary, 0, Variant(binary), Variant(QByteArray("t"))},
        {ftFixedChar, 3, Variant(u"ABC"), Variant(u"Z  ")},
        {ftWideString, 10, Variant(u"€ 100"), Variant(u"漢字")},
        {ftLargeint, 0, Variant(std::numeric_limits<qint64>::min()), Variant(std::numeric_limits<qint64>::max())},
    };
}

// Rows: the first values, the second values, and every cell null.
inline DataPacket everyTypePacket()
{
    const std::vector<TypedValues> types = everyType();
    FieldDescs fields;
    for (size_t i = 0; i < types.size(); ++i)
        fields.append(field(QStringLiteral("F%1").arg(i), types[i].type, types[i].size));
    // Gives fields 1, 2 and 7 (small integer, integer and BCD) attributes beyond name, type and
    // size, so that a codec which drops flags, labels, formats, alignment or precision is noticed.
    // They are set before the store is built from the list.
    fields[1].flags = ffKey | ffRequired | ffHidden;
    fields[2].displayLabel = QStringLiteral("Código");
    fields[2].displayFormat = QStringLiteral("#,##0");
    fields[2].editFormat = QStringLiteral("0");
    fields[2].alignment = FieldAlignment::Right;
    fields[7].precision = 15;
    fields[7].scale = 2;
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields)});
    RecordStore& store = packet.levels[0].store;
    const auto first = store.appendRow();
    const auto second = store.appendRow();
    // This row is left unfilled on purpose: its cells stay null, so each type is also tested
    // without a value.
    store.appendRow();
    for (size_t i = 0; i < types.size(); ++i) {
        store.setValue(first, int(i), types[i].first);
        store.setValue(second, int(i), types[i].second);
    }
    return packet;
}

// A master (CLI_ID, NOMBRE, ITEMS) whose nested ITEMS level has its own nested
// PAGOS level: two nesting levels. Details come out of master order unless
// asked, as a delta can send them.
inline DataPacket masterDetailPacket(bool inMasterOrder = false)
{
    FieldDesc items = field(QStringLiteral("ITEMS"), ftDataSet);
    items.childLevel = 1;
    FieldDesc payments = field(QStringLiteral("PAGOS"), ftDataSet);
    payments.childLevel = 2;
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore({field(QStringLiteral("CLI_ID"), ftInteger),
                                                  field(QStringLiteral("NOMBRE"), ftString, 40), items})});
    // The closing numbers are the parent level and the index of the parent's nested field. ITEMS
    // is field 2 of level 0, and PAGOS is field 2 of level 1. They must stay in step with the
    // childLevel values set above.
    packet.levels.append(PacketLevel{RecordStore({field(QStringLiteral("ITEM"), ftInteger),
                                                  field(QStringLiteral("IMPORTE"), ftCurrency), payments}),
                                     0, 2});
    packet.levels.append(PacketLevel{RecordStore({field(QStringLiteral("FECHA"), ftDate)}), 1, 2});
    // References are taken once the three levels are in place, since a further append could move
    // the stores.
    RecordStore& master = packet.levels[0].store;
    RecordStore& detail = packet.levels[1].store;
    RecordStore& pay = packet.levels[2].store;
    for (int m = 0; m < 2; ++m) {
        const auto row = master.appendRow();
        master.setValue(row, 0, Variant(m + 1));
        master.setValue(row, 1, Variant(QStringLiteral("Socio %1").arg(m + 1)));
    }
    for (int d = 0; d < 3; ++d) {
        // Either way the first master gets one detail and the second gets two. In master order the
        // parents are 0, 1, 1; otherwise they are 1, 0, 1, which leaves the first master's detail
        // between the other two.
        const bool firstMaster = inMasterOrder ? d == 0 : d == 1;
        const auto row = detail.appendRow(RecordStore::RowId(firstMaster ? 0 : 1));
        detail.setValue(row, 0, Variant(d + 1));
        detail.setValue(row, 1, Variant(Currency::fromRaw(1000 * (d + 1))));
    }
    // The payment hangs from detail row 2, which belongs to the second master in both orders.
    const auto paid = pay.appendRow(2);
    pay.setValue(paid, 0, Variant(TDateTime::encodeDate(2024, 3, 1)));
    return packet;
}

inline void expectSamePackets(const DataPacket& expected, const DataPacket& actual)
{
    // Sizes are asserted before the loops that index with them. The failed assertion ends this
    // helper while the calling test goes on.
    ASSERT_EQ(expected.isDelta, actual.isDelta);
    ASSERT_EQ(expected.levels.size(), actual.levels.size());
    for (int l = 0; l < expected.levels.size(); ++l) {
        const PacketLevel& want = expected.levels[l];
        const PacketLevel& got = actual.levels[l];
        EXPECT_EQ(want.parentLevel, got.parentLevel);
        EXPECT_EQ(want.parentField, got.parentField);
        EXPECT_EQ(want.rowStates, got.rowStates);
        // Compares the complete field lists, so display settings and flags count as well. A codec
        // that does not keep them needs a looser comparison.
        ASSERT_EQ(want.store.fields(), got.store.fields()) << "level " << l;
        ASSERT_EQ(want.store.rowCount(), got.store.rowCount()) << "level " << l;
        for (int r = 0; r < want.store.rowCount(); ++r) {
            const auto row = RecordStore::RowId(r);
            EXPECT_EQ(want.store.parent(row), got.store.parent(row));
            for (int f = 0; f < want.store.fieldCount(); ++f) {
                // Null is compared separately from the value, so a mix-up between a null cell and
                // an empty one is reported as such.
                EXPECT_EQ(want.store.isNull(row, f), got.store.isNull(row, f))
                    << "level " << l << " row " << r << " field " << want.store.field(f).name.toStdString();
                EXPECT_EQ(want.store.value(row, f), got.store.value(row, f))
                    << "level " << l << " row " << r << " field " << want.store.field(f).name.toStdString();
            }
        }
    }
}

} // namespace PacketSamples

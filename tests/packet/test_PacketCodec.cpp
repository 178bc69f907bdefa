/*
 * Tests the binary form of data packets: nested levels of records, with row states when the packet
 * is a delta. Valid packets are encoded, decoded and compared, while impossible ones must be
 * refused by the encoder. For the decoder, RawPacket writes damaged bytes that the encoder would
 * not produce, and the exact Spanish message is checked. The last tests cover truncation, stored
 * fuzzer inputs, the memory budget and the decoder that consumes its input.
 */
#include "packet/PacketCodec.h"

#include "PacketSamples.h"
#include "FuzzCorpus.h"
#include "packet/VariantCodec.h"
#include "packet/WireFormat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using PacketSamples::expectSamePackets;
using PacketSamples::field;

namespace PacketCodecTest {

// Writes packets byte by byte, so that tests can say exactly what is wrong.
struct RawPacket
{
    // The writer below appends to this array, so it has to be declared first: members are built in
    // the order of their declaration.
    QByteArray bytes;
    WireWriter out{bytes};

    // Writes the mark, the version with its low byte first, the flags and the number of levels.
    // Calls must then follow the wire order: every level with its fields first, and only after
    // them the rows of each level. A flags value of 1 marks a delta, whose rows also carry a
    // state.
    explicit RawPacket(quint64 levels, quint8 flags = 0, quint16 version = 1)
    {
        out.raw("QNDP");
        out.byte(quint8(version));
        out.byte(quint8(version >> 8));
        out.byte(flags);
        out.varint(levels);
    }
    // Parents are written one higher than their index, so that -1, no parent, fits an unsigned
    // number as 0. The field count is written as given, even when fewer fields follow it.
    RawPacket& level(int parentLevel, int parentField, quint64 fieldCount)
    {
        out.varint(quint64(parentLevel + 1));
        out.varint(quint64(parentField + 1));
        out.varint(fieldCount);
        return *this;
    }
    // Writes a field description that is plain apart from its name, type and child. The child
    // level is shifted by one as the parents are, so 0 on the wire means that there is none.
    RawPacket& field(const QString& name, quint8 type, int childLevel = -1)
    {
        out.text(name);
        out.byte(type);
        for (int i = 0; i < 3; ++i) // size, precision, scale
            out.varint(0);
        out.varint(ffInUpdate | ffInWhere);
        for (int i = 0; i < 3; ++i) // label, display and edit formats
            out.text(QString());
        out.byte(0);
        out.varint(quint64(childLevel + 1));
        return *this;
    }
    // Opens the rows of one level. The second number declares how many bytes of text the level
    // holds in all, and the tests make it wrong on purpose.
    RawPacket& rows(quint64 count, quint64 arenaBytes = 0)
    {
        out.varint(count);
        out.varint(arenaBytes);
        return *this;
    }
    // Appends bytes without checking them. Tests use it for row states, null maps and cell
    // contents.
    RawPacket& raw(const QByteArray& data)
    {
        bytes.append(data);
        return *this;
    }
    RawPacket& integer(qint64 value)
    {
        out.signedVarint(value);
        return *this;
    }
};

// One level with an integer field N and one row holding value.
RawPacket oneInteger(quint8 type, qint64 value)
{
    // The zero byte is the row's null map. With its bit clear N has a value, which must follow; a
    // map of 1 would make N null and no value would be read.
    RawPacket p(1);
    p.level(-1, -1, 1).field("N", type).rows(1).raw(QByteArray(1, '\0')).integer(value);
    return p;
}

// Gives the message of the refusal, or a marker that matches no expected message when the data
// decodes. Any other exception passes through and fails the test.
QString decodeError(const QByteArray& data)
{
    try {
        decodePacket(data);
    } catch (const EPacketError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The counterpart of decodeError for packets that should not be written at all.
QString encodeError(const DataPacket& packet)
{
    try {
        encodePacket(packet);
    } catch (const EPacketError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Builds a delta of one level with one row for each state given. The states are not checked here,
// so callers can ask for sequences that the encoder must refuse.
DataPacket deltaPacket(std::vector<quint8> states)
{
    DataPacket packet;
    packet.isDelta = true;
    packet.levels.append(PacketLevel{RecordStore({field("ID", ftInteger), field("NOMBRE", ftString, 20)})});
    RecordStore& store = packet.levels[0].store;
    for (size_t i = 0; i < states.size(); ++i) {
        const auto row = store.appendRow();
        store.setValue(row, 0, Variant(int(i)));
        store.setValue(row, 1, Variant(QStringLiteral("fila %1").arg(i)));
    }
    // Moved only after the loop, which still needs their number.
    packet.levels[0].rowStates = std::move(states);
    return packet;
}

} // namespace PacketCodecTest

TEST(PacketCodec, EveryFieldTypeRoundTripsWithNullsAndProperties)
{
    const DataPacket packet = PacketSamples::everyTypePacket();
    expectSamePackets(packet, decodePacket(encodePacket(packet)));
}

TEST(PacketCodec, NestedLevelsKeepTheirParents)
{
    const DataPacket packet = PacketSamples::masterDetailPacket();
    const DataPacket decoded = decodePacket(encodePacket(packet));
    expectSamePackets(packet, decoded);
    // Row 1 of the first nested level belongs to master row 0, and the only row of the level below
    // it belongs to row 2 of that nested level. Parents are row numbers within the level directly
    // above.
    EXPECT_EQ(decoded.levels[1].store.parent(1), 0u);
    EXPECT_EQ(decoded.levels[2].store.parent(0), 2u);
}

TEST(PacketCodec, EmptyLevelsAndEmptyTextsSurvive)
{
    DataPacket packet;
    // First a level with no rows at all, then a row holding an empty text. The empty text must
    // stay distinct from null after decoding.
    packet.levels.append(PacketLevel{RecordStore({field("S", ftString, 5)})});
    expectSamePackets(packet, decodePacket(encodePacket(packet)));
    packet.levels[0].store.setValue(packet.levels[0].store.appendRow(), 0, Variant(QString()));
    const DataPacket decoded = decodePacket(encodePacket(packet));
    EXPECT_FALSE(decoded.levels[0].store.isNull(0, 0));
}

TEST(PacketCodec, DeltaRowStatesRoundTrip)
{
    // A row of original values must come directly before its modified row, as the first two rows
    // do. The sixth and seventh show that the pair also holds when the original carries the detail
    // flag. Inserted and deleted rows stand alone.
    const DataPacket delta = PacketCodecTest::deltaPacket({rsOriginal, rsModified, rsInserted, rsDeleted,
                                          rsDetailUpdates, quint8(rsOriginal | rsDetailUpdates), rsModified});
    expectSamePackets(delta, decodePacket(encodePacket(delta)));

    DataPacket nested = PacketSamples::masterDetailPacket();
    nested.isDelta = true;
    // Each list needs one state per row of its level: two master rows, three below them and one in
    // the deepest level.
    nested.levels[0].rowStates = {rsDetailUpdates, rsInserted};
    nested.levels[1].rowStates = {rsInserted, rsDeleted, rsInserted};
    nested.levels[2].rowStates = {rsInserted};
    expectSamePackets(nested, decodePacket(encodePacket(nested)));
}

TEST(PacketCodec, ImpossiblePacketsAreNotEncoded)
{
    // Messages count records from 1. A modified row that comes first is record 1 with no original
    // before it, while an original at the end is record 2 with nothing after it. The other states
    // are refused by value: zero, two states combined, or a number that names no state.
    const struct
    {
        DataPacket packet;
        const char16_t* message;
    } cases[] = {
        {DataPacket{}, u"La estructura del paquete de datos es inválida: no tiene niveles."},
        {PacketCodecTest::deltaPacket({rsModified, rsOriginal}),
         u"El registro modificado 1 del paquete de datos no sigue a sus valores originales."},
        {PacketCodecTest::deltaPacket({rsInserted, rsOriginal}),
         u"Los valores originales del registro 2 del paquete de datos no van seguidos del registro modificado."},
        {PacketCodecTest::deltaPacket({rsUnmodified}), u"El registro 1 del paquete de datos tiene un estado inválido (0)."},
        {PacketCodecTest::deltaPacket({quint8(rsInserted | rsDeleted)}), u"El registro 1 del paquete de datos tiene un estado inválido (6)."},
        {PacketCodecTest::deltaPacket({16}), u"El registro 1 del paquete de datos tiene un estado inválido (16)."},
    };
    // Both sides become std::string so that a failed comparison prints readable text.
    for (const auto& c : cases)
        EXPECT_EQ(PacketCodecTest::encodeError(c.packet).toStdString(), QString::fromUtf16(c.message).toStdString());

    DataPacket missingStates = PacketCodecTest::deltaPacket({rsInserted});
    // The packet is still marked as a delta and keeps its row, but has no state for it.
    missingStates.levels[0].rowStates.clear();
    EXPECT_EQ(PacketCodecTest::encodeError(missingStates),
              u"La estructura del paquete de datos es inválida: el nivel 0 no tiene el estado de cada registro.");

    DataPacket orphan = PacketSamples::masterDetailPacket();
    // Appended without a parent. The level already has three rows, so the message speaks of record
    // 4.
    orphan.levels[1].store.appendRow();
    EXPECT_EQ(PacketCodecTest::encodeError(orphan),
              u"El registro 4 de un nivel anidado del paquete de datos no tiene registro padre.");

    DataPacket badLink = PacketSamples::masterDetailPacket();
    // The link is held twice, in the parent's field and in the child level, and both must agree.
    // Field 0 of the parent does not lead to level 2.
    badLink.levels[2].parentField = 0;
    EXPECT_EQ(PacketCodecTest::encodeError(badLink),
              u"La estructura del paquete de datos es inválida: el nivel 2 no corresponde a un campo anidado de su padre.");

    DataPacket twice;
    // Names are compared without regard to case, and the message quotes the second one as it was
    // written.
    twice.levels.append(PacketLevel{RecordStore({field("CLI_ID", ftInteger), field("cli_id", ftString, 3)})});
    EXPECT_EQ(PacketCodecTest::encodeError(twice), u"La estructura del paquete de datos es inválida: el campo 'cli_id' está repetido.");

    DataPacket cursor;
    cursor.levels.append(PacketLevel{RecordStore({field("C", ftCursor)})});
    EXPECT_EQ(PacketCodecTest::encodeError(cursor), u"El campo 'C' del paquete de datos es de un tipo no soportado (Cursor).");
}

TEST(PacketCodec, CorruptPacketsRaiseTheirSpanishMessage)
{
    const QString truncated = QStringLiteral("El paquete de datos está incompleto.");
    const QString corrupt = QStringLiteral("El paquete de datos está dañado.");
    const QString shape = QStringLiteral("La estructura del paquete de datos es inválida: ");
    // Builds the message for a bad cell. The record is fixed at 1 because the cases that use it
    // hold a single row.
    const auto cell = [](const char* name) {
        return QStringLiteral("El valor del campo '%1' en el registro 1 del paquete de datos es inválido.").arg(name);
    };
    // The loop makes a chain of MaxPacketNestingDepth + 1 levels, each with one nested field that
    // leads to the next. The level added after it closes the chain and makes the count match the
    // number declared here.
    PacketCodecTest::RawPacket deepNesting(MaxPacketNestingDepth + 2);
    for (int i = 0; i <= MaxPacketNestingDepth; ++i)
        deepNesting.level(i - 1, i == 0 ? -1 : 0, 1).field("D", ftDataSet, i + 1);
    deepNesting.level(MaxPacketNestingDepth, 0, 1).field("N", ftInteger);
    // Many fields, the last a repeat of the first in other letters.
    PacketCodecTest::RawPacket manyFields(1);
    // Forty fields are declared: Campo0 to Campo38 and then CAMPO0. With the cases of 2 and 302
    // fields in the table, this requires the check for repeats to hold whatever the number of
    // fields.
    manyFields.level(-1, -1, 40);
    for (int f = 0; f < 39; ++f)
        manyFields.field(QStringLiteral("Campo%1").arg(f), ftInteger);
    manyFields.field(QStringLiteral("CAMPO0"), ftInteger).rows(0);
    // Very many, and a repeat that only folding shows (the Kelvin sign is "k").
    PacketCodecTest::RawPacket veryManyFields(1);
    veryManyFields.level(-1, -1, 302);
    for (int f = 0; f < 300; ++f)
        veryManyFields.field(QStringLiteral("Campo%1").arg(f), ftInteger);
    veryManyFields.field(QStringLiteral("k"), ftInteger).field(QStringLiteral("\u212A"), ftInteger).rows(0);

    // The cases roughly follow the wire: header, structure, row counts, cells and row states. A
    // count that is merely unmet reads as incomplete, and an impossible one as damaged: 3 levels
    // with nothing after them are incomplete, while 1 << 30 levels are damaged.
    const struct
    {
        // The text cases turn on the declared total. The cell abc needs 3 bytes: a total of 2 is
        // damaged, and a total of 3 followed by a stray d leaves bytes over. A cell that claims 9
        // bytes when only 3 remain is incomplete.
        QByteArray data;
        // Cells must fit their field's type as well as the wire: 40000 is too large for a Smallint
        // and -1 too small for a Word. A date has to be a whole number of days, so 1000
        // milliseconds is refused, and a time has to stay below MSecsPerDay.
        QString message;
    } cases[] = {
        {QByteArray(), QStringLiteral("El paquete de datos está vacío.")},
        {QByteArray("<?xml version=\"1.0\"?>"), QStringLiteral("Los datos recibidos no son un paquete de datos.")},
        {QByteArray("QND"), QStringLiteral("Los datos recibidos no son un paquete de datos.")},
        {PacketCodecTest::RawPacket(1, 0, 2).bytes, QStringLiteral("La versión 2 del paquete de datos no está soportada.")},
        {QByteArray("QNDP\x01", 5), truncated},
        {PacketCodecTest::RawPacket(1, 0x80).bytes, corrupt},
        {PacketCodecTest::RawPacket(0).bytes, shape + QStringLiteral("no tiene niveles.")},
        {PacketCodecTest::RawPacket(1u << 30).bytes, corrupt},
        {PacketCodecTest::RawPacket(3).bytes, truncated},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 5000).raw(QByteArray(64, 0)).bytes, corrupt},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 3).field("N", ftInteger).bytes, truncated},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("N", 200).rows(0).bytes,
         QStringLiteral("El campo 'N' del paquete de datos es de un tipo desconocido (200).")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("R", ftReference).rows(0).bytes,
         QStringLiteral("El campo 'R' del paquete de datos es de un tipo no soportado (Reference).")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("", ftInteger).rows(0).bytes, shape + QStringLiteral("un campo no tiene nombre.")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 2).field("Año", ftInteger).field("AÑO", ftString).rows(0).bytes,
         shape + QStringLiteral("el campo 'AÑO' está repetido.")},
        {manyFields.bytes, shape + QStringLiteral("el campo 'CAMPO0' está repetido.")},
        {veryManyFields.bytes, shape + QStringLiteral("el campo '\u212A' está repetido.")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 2).field("k", ftInteger).field(QStringLiteral("\u212A"), ftString).rows(0).bytes,
         shape + QStringLiteral("el campo '\u212A' está repetido.")},
        {PacketCodecTest::RawPacket(1).level(0, 0, 1).field("N", ftInteger).rows(0).bytes, shape + QStringLiteral("el nivel principal no puede tener padre.")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("D", ftDataSet, 1).rows(0).bytes,
         shape + QStringLiteral("el campo 'D' no corresponde a un nivel anidado válido.")},
        {PacketCodecTest::RawPacket(2).level(-1, -1, 1).field("D", ftDataSet, 1).level(1, 0, 1).field("N", ftInteger).rows(0).rows(0).bytes,
         shape + QStringLiteral("el nivel 1 no tiene un nivel padre anterior.")},
        {deepNesting.bytes, shape + QStringLiteral("supera los %1 niveles de anidamiento.").arg(MaxPacketNestingDepth)},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("N", ftInteger).rows(1u << 31).bytes, corrupt},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 2).field("N", ftInteger).field("M", ftInteger).rows((1u << 26) + 1).bytes,
         corrupt},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("N", ftInteger).rows(1000).raw(QByteArray(10, '\x01')).bytes, truncated},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("S", ftString).rows(1, 100).raw("\x00\x03" "abc").bytes, truncated},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("S", ftString).rows(1, 2).raw(QByteArray("\x00\x03" "abc", 5)).bytes, corrupt},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("S", ftString).rows(1, 3).raw(QByteArray("\x00\x03" "abc" "d", 6)).bytes,
         QStringLiteral("El paquete de datos tiene bytes sobrantes al final.")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("S", ftString).rows(1, 3).raw(QByteArray("\x00\x09" "abc", 5)).bytes, truncated},
        {PacketCodecTest::oneInteger(ftInteger, 7).raw("x").bytes, QStringLiteral("El paquete de datos tiene bytes sobrantes al final.")},
        {PacketCodecTest::oneInteger(ftSmallint, 40000).bytes, cell("N")},
        {PacketCodecTest::oneInteger(ftWord, -1).bytes, cell("N")},
        {PacketCodecTest::oneInteger(ftInteger, qint64(INT_MAX) + 1).bytes, cell("N")},
        {PacketCodecTest::oneInteger(ftCurrency, std::numeric_limits<qint64>::min()).bytes, cell("N")},
        {PacketCodecTest::oneInteger(ftDate, 1000).bytes, cell("N")},
        {PacketCodecTest::oneInteger(ftDate, 2958466LL * TDateTime::MSecsPerDay).bytes, cell("N")},
        {PacketCodecTest::oneInteger(ftTime, TDateTime::MSecsPerDay).bytes, cell("N")},
        {PacketCodecTest::oneInteger(ftDateTime, -693594LL * TDateTime::MSecsPerDay).bytes, cell("N")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("B", ftBoolean).rows(1).raw(QByteArray("\x00\x02", 2)).bytes, cell("B")},
        {PacketCodecTest::RawPacket(1).level(-1, -1, 1).field("N", ftInteger).rows(1).raw(QByteArray(1, '\0')).raw(QByteArray(11, '\xFF')).bytes,
         corrupt},
        {PacketCodecTest::RawPacket(2).level(-1, -1, 1).field("D", ftDataSet, 1).level(0, 0, 1).field("N", ftInteger)
             .rows(1).raw(QByteArray(1, '\x01'))
             .rows(1).raw(QByteArray("\x01\x01", 2)).bytes,
         QStringLiteral("El registro 1 de un nivel anidado del paquete de datos no tiene registro padre.")},
        {PacketCodecTest::RawPacket(1, 1).level(-1, -1, 1).field("N", ftInteger).rows(1).raw(QByteArray("\x03\x01", 2)).bytes,
         QStringLiteral("El registro 1 del paquete de datos tiene un estado inválido (3).")},
        {PacketCodecTest::RawPacket(1, 1).level(-1, -1, 1).field("N", ftInteger).rows(1).raw(QByteArray("\x01\x01", 2)).bytes,
         QStringLiteral("Los valores originales del registro 1 del paquete de datos no van seguidos del registro modificado.")},
    };
    // A failure also prints the packet in hexadecimal, since the cases have no names.
    for (const auto& c : cases)
        EXPECT_EQ(PacketCodecTest::decodeError(c.data).toStdString(), c.message.toStdString()) << c.data.toHex().toStdString();
}

TEST(PacketCodec, EveryTruncationOfAValidPacketRaises)
{
    DataPacket packet = PacketSamples::masterDetailPacket();
    // Marked as a delta so that the cuts also fall among the row states.
    packet.isDelta = true;
    packet.levels[0].rowStates = {rsInserted, rsDeleted};
    packet.levels[1].rowStates = {rsInserted, rsInserted, rsInserted};
    packet.levels[2].rowStates = {rsInserted};
    const QByteArray full = encodePacket(packet);
    // Tries every shorter length from 0 up to one byte less than the whole. None may pass for a
    // smaller but complete packet.
    for (qsizetype length = 0; length < full.size(); ++length)
        EXPECT_THROW(decodePacket(full.first(length)), EPacketError) << length;
    // Lacking only its last byte, the packet must be reported as incomplete rather than damaged.
    EXPECT_EQ(PacketCodecTest::decodeError(full.chopped(1)), u"El paquete de datos está incompleto.");
}

// Inputs the fuzzer kept (seeds and any crash it found) must decode or raise
// our own error, through both decoders.
TEST(PacketCodec, FuzzCorpusDecodesOrRaisesOurErrors)
{
    const QDir corpus(FuzzCorpusFolder("fuzz_packet"));
    const QStringList files = corpus.entryList(QDir::Files);
    // Without this check an empty corpus would pass with nothing decoded.
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << corpus.path().toStdString();
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = file.readAll();
        try {
            decodePacket(data);
        } catch (const EPacketError&) {
        }
        // A separate try, so that the variant decoder sees the bytes even when the packet decoder
        // has refused them.
        try {
            decodeVariant(data);
        } catch (const EPacketError&) {
        }
    }
}

TEST(PacketCodec, RowsOfNullsAreChargedByTheirStoredSize)
{
    using namespace PacketSamples;
    // 64 null integers a row: nine bytes on the wire, over 500 in a store.
    FieldDescs fields;
    for (int f = 0; f < 64; ++f)
        fields.append(field(QStringLiteral("F%1").arg(f), ftInteger));
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    // The rows are appended and never filled, so every cell stays null.
    for (int r = 0; r < 10000; ++r)
        packet.levels[0].store.appendRow();
    const QByteArray bytes = encodePacket(packet);
    // 10000 rows at nine bytes come to about 90000 on the wire. Stored, at over 500 bytes a row,
    // they take more than 5 million.
    ASSERT_LT(bytes.size(), 100000);
    // The budget is over ten times the encoded size and must still run out, which shows that the
    // charge follows what the rows occupy once decoded and not the bytes received.
    DecodeBudget tight(1'000'000);
    EXPECT_THROW(decodePacket(bytes, tight), EPacketError);
    // A new budget, so that nothing charged by the refused decode counts here. Six million covers
    // the stored rows.
    DecodeBudget enough(6'000'000);
    EXPECT_EQ(decodePacket(bytes, enough).levels[0].store.rowCount(), 10000);
}

namespace PacketCodecTest {

// Megabytes of rows whose every cell differs, with texts of every length so
// that rows straddle pages anywhere, and a nested level after them.
DataPacket largeVariedPacket()
{
    using namespace PacketSamples;
    FieldDesc items = field(QStringLiteral("ITEMS"), ftDataSet);
    // Leads to the level appended second. That level names level 0 and field 3, where ITEMS
    // stands, as its parent.
    items.childLevel = 1;
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore({field(QStringLiteral("ID"), ftInteger),
                                                  field(QStringLiteral("NOMBRE"), ftString, 60),
                                                  field(QStringLiteral("IMPORTE"), ftCurrency), items}),
                                     -1, -1, {}});
    packet.levels.append(PacketLevel{RecordStore({field(QStringLiteral("CANTIDAD"), ftLargeint)}), 0, 3, {}});
    // Both references are taken after the last level is appended, since another append could move
    // the levels and leave them dangling.
    RecordStore& master = packet.levels[0].store;
    RecordStore& detail = packet.levels[1].store;
    constexpr int Rows = 200000;
    for (int r = 0; r < Rows; ++r) {
        const auto row = master.appendRow();
        master.setInt(row, 0, r);
        // The width runs from 8 to 57, within the 60 of the field. It pads but does not cut: row
        // 199950 has width 8 and keeps its 13 characters.
        master.setString(row, 1, QStringLiteral("Socio %1 ").arg(r).leftJustified(8 + r % 50, u'x'));
        // Gives amounts of both signs: row 0 holds -500000 in raw units, row 63 holds -1103 and
        // row 64 holds 6816.
        master.setCurrency(row, 2, Currency::fromRaw(qint64(r) * 7919 - 500000));
        // Every third master row gets one detail row, 66667 in all, so most parents have none. The
        // value is widened before the shift because it passes 32 bits from row 2048 on.
        if (r % 3 == 0)
            detail.setInt(detail.appendRow(row), 0, qint64(r) << 20);
    }
    return packet;
}

TEST(PacketCodec, ConsumingDecodeReadsEveryRowAndLeavesSharedBytesAlone)
{
    const DataPacket packet = largeVariedPacket();
    const QByteArray encoded = encodePacket(packet);
    // Confirms that the packet is larger than 4 MiB, so the tests below do work on a long input.
    ASSERT_GT(encoded.size(), 4 << 20);
    {
        SCOPED_TRACE("bytes the decoder alone holds");
        QByteArray wire = encoded;
        // Copying a QByteArray only shares its data. Detaching gives wire bytes of its own, and
        // moving it into the call then leaves the decoder as their only holder.
        wire.detach();
        expectSamePackets(packet, decodePacketConsuming(std::move(wire)));
    }
    {
        SCOPED_TRACE("bytes the caller still holds");
        QByteArray kept = encoded;
        // Kept must not share its data with encoded, or damage done by the decoder would reach
        // both and the comparison at the end would still pass.
        kept.detach();
        // Now wire and kept share one block, so the decoder receives bytes that somebody else
        // still needs and may not reuse them.
        QByteArray wire = kept;
        expectSamePackets(packet, decodePacketConsuming(std::move(wire)));
        EXPECT_EQ(kept, encoded);
    }
    {
        SCOPED_TRACE("the memory budget still applies");
        QByteArray wire = encoded;
        wire.detach();
        // A budget equal to the encoded size is too small for the decoded rows, so consuming the
        // input must not excuse the decoder from its limit.
        DecodeBudget tight(encoded.size());
        EXPECT_THROW(decodePacketConsuming(std::move(wire), tight), EPacketError);
    }
}

} // namespace PacketCodecTest

/*
 * Converts packets to XML and back, and pins the exact bytes written, the variants accepted on
 * reading and the Spanish messages raised for bad input. Round trips start from PacketSamples,
 * pass through dataPacketToXml and dataPacketFromXml, and end in expectSameInXml, which compares
 * what the format can carry. Error tests go through readError or writeError, which turn an
 * EPacketError into its text so that it can be compared with the expected message.
 */
#include "midas/XmlDataPacket.h"

#include "packet/PacketCodec.h"
#include "packet/PacketError.h"
#include "packet/PacketSamples.h"

#include <gtest/gtest.h>

namespace XmlDataPacketTest {

// What an XML file keeps of a packet: names, types, sizes, required and
// read-only, nesting, row states and every cell.
void expectSameInXml(const DataPacket& expected, const DataPacket& actual)
{
    // A failed ASSERT leaves this helper but not the calling test. The size checks use it because
    // the loops below index both packets with the expected packet's counts, and a shorter actual
    // packet would be read out of range.
    ASSERT_EQ(expected.isDelta, actual.isDelta);
    ASSERT_EQ(expected.levels.size(), actual.levels.size());
    for (int l = 0; l < expected.levels.size(); ++l) {
        const PacketLevel& want = expected.levels[l];
        const PacketLevel& got = actual.levels[l];
        EXPECT_EQ(want.parentLevel, got.parentLevel);
        EXPECT_EQ(want.parentField, got.parentField);
        EXPECT_EQ(want.rowStates, got.rowStates);
        ASSERT_EQ(want.store.fieldCount(), got.store.fieldCount());
        for (int f = 0; f < want.store.fieldCount(); ++f) {
            const FieldDesc& a = want.store.field(f);
            const FieldDesc& b = got.store.field(f);
            // Adds the field name to failures reported within this iteration, since the plain
            // comparisons below would not say which field differed.
            SCOPED_TRACE(a.name.toStdString());
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.size, b.size);
            EXPECT_EQ(a.precision, b.precision);
            EXPECT_EQ(a.scale, b.scale);
            EXPECT_EQ(a.childLevel, b.childLevel);
            EXPECT_EQ(a.has(ffRequired), b.has(ffRequired));
            EXPECT_EQ(a.has(ffReadOnly), b.has(ffReadOnly));
        }
        ASSERT_EQ(want.store.rowCount(), got.store.rowCount());
        for (int r = 0; r < want.store.rowCount(); ++r) {
            const auto row = RecordStore::RowId(r);
            // Rows are matched by position and parents by row number. A nested packet must
            // therefore list its details in master order, the order in which XML nesting returns
            // them.
            EXPECT_EQ(want.store.parent(row), got.store.parent(row));
            for (int f = 0; f < want.store.fieldCount(); ++f) {
                EXPECT_EQ(want.store.isNull(row, f), got.store.isNull(row, f)) << want.store.field(f).name.toStdString();
                EXPECT_EQ(want.store.value(row, f), got.store.value(row, f)) << want.store.field(f).name.toStdString();
            }
        }
    }
}

// Gives the message of the EPacketError raised while reading, or "(no error)" when reading
// succeeds, so an input that is wrongly accepted shows up as a text mismatch. An exception of
// another type is not caught here and fails the test.
QString readError(const QByteArray& xml)
{
    try {
        dataPacketFromXml(xml);
    } catch (const EPacketError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Counterpart of readError for the writing side. Its "(no error)" result also serves as the
// expected value where a packet must be accepted.
QString writeError(const DataPacket& packet)
{
    try {
        dataPacketToXml(packet);
    } catch (const EPacketError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QByteArray packetWithField(const char* fieldXml, const char* rowsXml)
{
    return QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>")
         + fieldXml + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rowsXml + "</ROWDATA></DATAPACKET>";
}

} // namespace XmlDataPacketTest

TEST(XmlDataPacket, EveryFieldTypeRoundTripsWithNulls)
{
    const DataPacket packet = PacketSamples::everyTypePacket();
    XmlDataPacketTest::expectSameInXml(packet, dataPacketFromXml(dataPacketToXml(packet)));
}

TEST(XmlDataPacket, NestedDeltaRoundTrips)
{
    // Master order is requested because the file nests each detail inside its master's row.
    // Details belonging to masters 1, 0, 1 would come back grouped as 0, 1, 1 and fail the
    // position-by-position comparison.
    DataPacket packet = PacketSamples::masterDetailPacket(true);
    packet.isDelta = true;
    // Each list needs one state per row of its level: two masters, three details, one payment. The
    // second and third details share a master, so the modified row directly follows the original
    // row it changes, as a delta requires.
    packet.levels[0].rowStates = {rsDetailUpdates, rsInserted};
    packet.levels[1].rowStates = {rsInserted, rsOriginal, rsModified};
    packet.levels[2].rowStates = {rsDeleted};
    XmlDataPacketTest::expectSameInXml(packet, dataPacketFromXml(dataPacketToXml(packet)));
}

TEST(XmlDataPacket, WritesThePlatformLayout)
{
    FieldDesc id = PacketSamples::field("CLI_ID", ftInteger);
    id.set(ffRequired, true);
    FieldDesc items = PacketSamples::field("ITEMS", ftDataSet);
    items.childLevel = 1;
    FieldDesc amount = PacketSamples::field("IMPORTE", ftCurrency);
    amount.set(ffReadOnly, true);
    DataPacket packet;
    packet.isDelta = true;
    packet.levels.append(PacketLevel{RecordStore({id, PacketSamples::field("NOMBRE", ftString, 40), items})});
    // The trailing 0 and 2 tie this level to field 2 of level 0, which is ITEMS. That agrees with
    // the childLevel of 1 set on the field, and both directions of the link have to match.
    packet.levels.append(PacketLevel{RecordStore({amount}), 0, 2});
    // Both references are taken after the last append to levels, because growing the list can move
    // its elements and leave earlier references dangling.
    RecordStore& master = packet.levels[0].store;
    RecordStore& detail = packet.levels[1].store;
    master.setValue(master.appendRow(), 0, Variant(1));
    master.setValue(0, 1, Variant(u"Pérez & Cía"));
    // The second master gets no NOMBRE and no detail. Its expected element therefore has neither a
    // NOMBRE attribute nor an ITEMS child, which shows that null cells and empty details are left
    // out.
    master.setValue(master.appendRow(), 0, Variant(2));
    detail.setValue(detail.appendRow(0), 0, Variant(Currency::fromRaw(125000)));
    packet.levels[0].rowStates = {rsInserted, rsDeleted};
    packet.levels[1].rowStates = {rsInserted};
    // The comparison is byte for byte, so attribute order counts: RowState comes first, then the
    // fields in order. Inserted is written as 4 and deleted as 2. Raw 125000 becomes 12.5, without
    // trailing zeros, and the ampersand is escaped. Rows of a nested level are named ROW plus the
    // field name, here ROWITEMS.
    EXPECT_EQ(dataPacketToXml(packet).toStdString(),
              "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"CLI_ID\" fieldtype=\"i4\" required=\"true\"/>"
              "<FIELD attrname=\"NOMBRE\" fieldtype=\"string\" WIDTH=\"40\"/>"
              "<FIELD attrname=\"ITEMS\" fieldtype=\"nested\"><FIELDS>"
              "<FIELD attrname=\"IMPORTE\" fieldtype=\"r8\" SUBTYPE=\"Money\" readonly=\"true\"/>"
              "</FIELDS><PARAMS/></FIELD></FIELDS><PARAMS DATASET_DELTA=\"1\"/></METADATA><ROWDATA>"
              "<ROW RowState=\"4\" CLI_ID=\"1\" NOMBRE=\"Pérez &amp; Cía\"><ITEMS><ROWITEMS RowState=\"4\" IMPORTE=\"12.5\"/></ITEMS></ROW>"
              "<ROW RowState=\"2\" CLI_ID=\"2\"/></ROWDATA></DATAPACKET>");
}

TEST(XmlDataPacket, ReadsAFileInThePlatformsOwnForm)
{
    // Differs from what the writer produces: it is indented, has PARAMS attributes that a reader
    // must tolerate, and uses alternative type names. The line break in NOTA is given as character
    // references because an XML parser turns literal line breaks inside an attribute into spaces.
    const QByteArray xml = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0">
  <METADATA>
    <FIELDS>
      <FIELD attrname="ID" fieldtype="i4" SUBTYPE="Autoinc" readonly="true"/>
      <FIELD attrname="NOMBRE" fieldtype="string.uni" WIDTH="80" required="true"/>
      <FIELD attrname="ALTA" fieldtype="dateTime"/>
      <FIELD attrname="HORA" fieldtype="time"/>
      <FIELD attrname="ACTIVO" fieldtype="boolean"/>
      <FIELD attrname="IMPORTE" fieldtype="r8" SUBTYPE="Money"/>
      <FIELD attrname="TASA" fieldtype="fixed" DECIMALS="2" WIDTH="10"/>
      <FIELD attrname="NOTA" fieldtype="bin.hex" SUBTYPE="Text"/>
      <FIELD attrname="FOTO" fieldtype="bin.hex" SUBTYPE="Graphics"/>
      <FIELD attrname="EXTRA" fieldtype="bin.hex" SUBTYPE="Unheard"/>
    </FIELDS>
    <PARAMS DEFAULT_ORDER="1" PRIMARY_KEY="1" LCID="11274"/>
  </METADATA>
  <ROWDATA>
    <ROW ID="7" NOMBRE="Ñandú" ALTA="20240229T23:59:59999" HORA="08:30:00" ACTIVO="TRUE" IMPORTE="1.5E+3"
         TASA="12.25" NOTA="línea&#13;&#10;dos" FOTO="R0lGODlh"/>
    <ROW ID="8"/>
  </ROWDATA>
</DATAPACKET>
)";
    const DataPacket packet = dataPacketFromXml(xml);
    const RecordStore& store = packet.levels[0].store;
    EXPECT_FALSE(packet.isDelta);
    EXPECT_EQ(store.field(0).type, ftAutoInc);
    EXPECT_TRUE(store.field(0).has(ffReadOnly));
    EXPECT_EQ(store.field(1).type, ftWideString);
    // For string.uni the WIDTH of 80 reads as a size of 40, half the number in the file. The plain
    // string type in the layout test keeps its number unchanged.
    EXPECT_EQ(store.field(1).size, 40);
    EXPECT_TRUE(store.field(1).has(ffRequired));
    EXPECT_EQ(store.field(6).precision, 10);
    EXPECT_EQ(store.field(6).scale, 2);
    EXPECT_EQ(store.field(9).type, ftBytes) << "an unknown SUBTYPE reads as the plain fieldtype";
    ASSERT_EQ(store.rowCount(), 2);
    EXPECT_EQ(store.value(0, 0), Variant(7));
    EXPECT_EQ(store.value(0, 1), Variant(u"Ñandú"));
    // Milliseconds follow the seconds without a separator, so 59999 at the end of the time means
    // 59 seconds and 999 milliseconds. HORA has no such digits and reads as exactly 08:30:00.
    EXPECT_EQ(store.value(0, 2), Variant(TDateTime::encodeDateTime(2024, 2, 29, 23, 59, 59, 999)));
    EXPECT_EQ(store.value(0, 3), Variant(TDateTime::encodeTime(8, 30, 0)));
    EXPECT_EQ(store.value(0, 4), Variant(true));
    EXPECT_EQ(store.value(0, 5), Variant(Currency::fromInt(1500)));
    // A fixed field is held as Currency: 12.25 times 10000 is raw 122500.
    EXPECT_EQ(store.value(0, 6), Variant(Currency::fromRaw(122500)));
    EXPECT_EQ(store.value(0, 7), Variant(u"línea\r\ndos"));
    // The attribute text is Base64 although the field type is named bin.hex: its eight characters
    // decode to these six bytes.
    EXPECT_EQ(store.value(0, 8), Variant(QByteArray("GIF89a")));
    // Starts at 1 because the second row does have an ID. Its other attributes are absent.
    for (int f = 1; f < store.fieldCount(); ++f)
        EXPECT_TRUE(store.isNull(1, f)) << "a missing attribute is Null";
}

TEST(XmlDataPacket, BadFilesRaiseTheirSpanishMessage)
{
    using XmlDataPacketTest::packetWithField;
    // Builds the message shared by the unreadable cell cases. The record number counts from 1, so
    // a bad value in the second ROW is reported as record 2.
    const auto badValue = [](const char* value, const char* field, int row) {
        return QStringLiteral("El valor '%1' del campo '%2' en el registro %3 del paquete de datos XML no es válido.")
            .arg(QString::fromUtf8(value), QString::fromUtf8(field))
            .arg(row);
    };
    const struct
    {
        // The bad values sit just outside their type: 40000 exceeds the 16-bit maximum of 32767,
        // 2023 has no 29 February, dates take no dashes, and 1,5 uses a decimal comma. 1e300 is a
        // valid double but is too large for Currency, so the Money subtype is what makes it fail.
        QByteArray xml;
        // Structural messages name the offending item. Field names repeat regardless of case, so n
        // clashes with N and the later one is named. A nested field D expects rows called ROWD,
        // which makes a plain ROW inside it unexpected.
        QString message;
    } cases[] = {
        {QByteArray("<html><body/></html>"), QStringLiteral("El archivo no es un paquete de datos XML.")},
        {QByteArray("{\"DATAPACKET\": 1}"), QStringLiteral("El archivo XML está mal formado (línea 1, columna 1).")},
        {QByteArray("<DATAPACKET Version=\"2.0\">\n<METADATA>\n</FIELDS>"),
         QStringLiteral("El archivo XML está mal formado (línea 3, columna 9).")},
        {QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"),
         QStringLiteral("El archivo XML está mal formado (línea 1, columna 44).")},
        {packetWithField("", "") + "<DATAPACKET/>", QStringLiteral("El archivo XML está mal formado (línea 1, columna 156).")},
        {QByteArray("<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>"),
         QStringLiteral("El paquete de datos XML no describe sus campos.")},
        {packetWithField(R"(<FIELD attrname="N" fieldtype="i16"/>)", ""),
         QStringLiteral("El campo 'N' del paquete de datos XML es de un tipo desconocido ('i16').")},
        {packetWithField(R"(<FIELD fieldtype="i4"/>)", ""),
         QStringLiteral("Un campo del paquete de datos XML no tiene nombre (línea 1).")},
        {packetWithField(R"(<FIELD attrname="S" fieldtype="string" WIDTH="-3"/>)", ""),
         QStringLiteral("El atributo WIDTH del campo 'S' del paquete de datos XML es inválido ('-3').")},
        {packetWithField(R"(<FIELD attrname="N" fieldtype="i4"/><FIELD attrname="n" fieldtype="i4"/>)", ""),
         QStringLiteral("La estructura del paquete de datos es inválida: el campo 'n' está repetido.")},
        {packetWithField(R"(<FIELD attrname="N" fieldtype="i4"/>)", R"(<ROW N="1"/><ROW N="12a"/>)"), badValue("12a", "N", 2)},
        {packetWithField(R"(<FIELD attrname="N" fieldtype="i2"/>)", R"(<ROW N="40000"/>)"), badValue("40000", "N", 1)},
        {packetWithField(R"(<FIELD attrname="B" fieldtype="boolean"/>)", R"(<ROW B="yes"/>)"), badValue("yes", "B", 1)},
        {packetWithField(R"(<FIELD attrname="D" fieldtype="date"/>)", R"(<ROW D="20230229"/>)"), badValue("20230229", "D", 1)},
        {packetWithField(R"(<FIELD attrname="T" fieldtype="time"/>)", R"(<ROW T="25:00:00000"/>)"),
         badValue("25:00:00000", "T", 1)},
        {packetWithField(R"(<FIELD attrname="T" fieldtype="dateTime"/>)", R"(<ROW T="2024-01-01"/>)"),
         badValue("2024-01-01", "T", 1)},
        {packetWithField(R"(<FIELD attrname="R" fieldtype="r8"/>)", R"(<ROW R="1,5"/>)"), badValue("1,5", "R", 1)},
        {packetWithField(R"(<FIELD attrname="C" fieldtype="r8" SUBTYPE="Money"/>)", R"(<ROW C="1e300"/>)"),
         badValue("1e300", "C", 1)},
        {packetWithField(R"(<FIELD attrname="F" fieldtype="fixed" WIDTH="10" DECIMALS="2"/>)", R"(<ROW F="abc"/>)"),
         badValue("abc", "F", 1)},
        {packetWithField(R"(<FIELD attrname="X" fieldtype="bin.hex" SUBTYPE="Binary"/>)", R"(<ROW X="@@@"/>)"),
         badValue("@@@", "X", 1)},
        {packetWithField(R"(<FIELD attrname="N" fieldtype="i4"/>)", R"(<ROW OTRO="1"/>)"),
         QStringLiteral("El registro 1 del paquete de datos XML tiene el campo desconocido 'OTRO'.")},
        {packetWithField(R"(<FIELD attrname="N" fieldtype="i4"/>)", R"(<FILA N="1"/>)"),
         QStringLiteral("El paquete de datos XML tiene el elemento inesperado 'FILA' (línea 1).")},
        {packetWithField(R"(<FIELD attrname="N" fieldtype="i4"/>)", R"(<ROW N="1"><N/></ROW>)"),
         QStringLiteral("El registro 1 del paquete de datos XML tiene el elemento desconocido 'N'.")},
        {packetWithField(R"(<FIELD attrname="D" fieldtype="nested"><FIELDS><FIELD attrname="N" fieldtype="i4"/></FIELDS></FIELD>)",
                         R"(<ROW><D><ROW N="1"/></D></ROW>)"),
         QStringLiteral("El paquete de datos XML tiene el elemento inesperado 'ROW' (línea 1).")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlDataPacketTest::readError(c.xml).toStdString(), c.message.toStdString()) << c.xml.toStdString();
}

TEST(XmlDataPacket, DeltaFilesAndDeepNestingAreChecked)
{
    // RowState 8 marks a modified row, which must come right after the row holding its original
    // values. As the first record it has nothing to follow.
    const QByteArray delta =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS DATASET_DELTA=\"1\"/></METADATA><ROWDATA><ROW RowState=\"8\" N=\"1\"/></ROWDATA></DATAPACKET>";
    EXPECT_EQ(XmlDataPacketTest::readError(delta).toStdString(),
              "El registro modificado 1 del paquete de datos no sigue a sus valores originales.");
    // Works on a copy with the attribute removed. In a delta a missing RowState counts as 0, which
    // is not a valid state, so it is refused and not read as an unchanged row.
    QByteArray noState = delta;
    noState.replace("RowState=\"8\" ", "");
    EXPECT_EQ(XmlDataPacketTest::readError(noState).toStdString(),
              "El registro 1 del paquete de datos tiene un estado inválido (0).");

    QByteArray fields;
    // The inclusive bound nests one field more than the limit allows. The second loop closes
    // exactly as many elements, so the XML stays well formed and the depth check is what raises
    // the error.
    for (int i = 0; i <= MaxPacketNestingDepth; ++i)
        fields += "<FIELD attrname=\"D\" fieldtype=\"nested\"><FIELDS>";
    for (int i = 0; i <= MaxPacketNestingDepth; ++i)
        fields += "</FIELDS></FIELD>";
    EXPECT_EQ(XmlDataPacketTest::readError(XmlDataPacketTest::packetWithField(fields.constData(), "")).toStdString(),
              QStringLiteral("El paquete de datos XML supera los %1 niveles de anidamiento.")
                  .arg(MaxPacketNestingDepth)
                  .toStdString());
}

TEST(XmlDataPacket, WhatAFileCannotHoldIsRefusedOnWriting)
{
    // The names fail for different reasons: a space, a leading digit, a colon, which XML reserves
    // for namespaces, and a clash with the RowState attribute the writer puts on rows. The packets
    // have no rows, so the names are checked even without data.
    for (const char* name : {"Nro Doc", "1ER", "a:b", "RowState"}) {
        DataPacket named;
        named.levels.append(PacketLevel{RecordStore({PacketSamples::field(name, ftInteger)})});
        EXPECT_EQ(XmlDataPacketTest::writeError(named).toStdString(),
                  QStringLiteral("El nombre del campo '%1' no es válido en un paquete de datos XML.").arg(name).toStdString());
    }
    DataPacket accented;
    // Accented letters are valid in XML names, and digits, dots and hyphens are valid after the
    // first character.
    accented.levels.append(PacketLevel{RecordStore({PacketSamples::field("AÑO_1.b-c", ftInteger)})});
    EXPECT_EQ(XmlDataPacketTest::writeError(accented).toStdString(), "(no error)");

    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore({PacketSamples::field("NOTA", ftMemo)})});
    RecordStore& store = packet.levels[0].store;
    store.setValue(store.appendRow(), 0, Variant(u"bien"));
    // XML 1.0 does not allow character 7 even as a character reference, so escaping cannot save
    // it. The valid first row shows that the message points to the failing record, counted from 1.
    store.setValue(store.appendRow(), 0, Variant(QStringLiteral("campana\x07")));
    EXPECT_EQ(XmlDataPacketTest::writeError(packet).toStdString(),
              "El valor del campo 'NOTA' en el registro 2 tiene caracteres que un archivo XML no admite.");
}

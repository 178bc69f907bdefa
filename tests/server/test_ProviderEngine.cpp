#include "server/ProviderEngine.h"

#include "packet/PacketCodec.h"
#include "server/ProviderError.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"

#include <QSet>

#include "server/PageCursors.h"

#include <algorithm>
#include <random>

namespace ProviderEngineTests {

class ProviderEngineTest : public StorageTest
{
protected:
    ProviderEngineTest() : m_providers(MakeTestProviders()) {}

    const ProviderDecl& clients() const { return *m_providers.clients; }

    RecordsReply read(const Variant& envelope, int count = -1)
    {
        ProviderEngine engine(db());
        return engine.getRecords(clients(), count, Variant(), envelope);
    }

    QStringList names(const Variant& conditions, const Variant& orders = Variant())
    {
        return ColumnTexts(decodePacket(read(RequestEnvelope(Variant(), conditions, orders)).packet), u"NOMBRE"_qs);
    }

    int clientCount() { return db().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt(); }

    TestProviders m_providers;
};

Variant CategoryIs(int category) { return Condition(u"CATEGORIA"_qs, category, 1); }

TEST_P(ProviderEngineTest, PacketsOfAnySizeCoverIdenticalOrderValuesExactlyOnce)
{
    for (const int size : {20, 40, 45}) {
        Variant envelope = RequestEnvelope(Paging(0, size), Variant::arrayOf({CategoryIs(PagingCategory)}),
                                           Variant::arrayOf({OrderItem(u"CATEGORIA"_qs)}));
        QStringList seen;
        int offset = 0;
        int packets = 0;
        for (bool more = true; more; ++packets) {
            ASSERT_LT(packets, 10);
            const RecordsReply reply = read(envelope);
            const Variant& returned = reply.ownerData;
            // The client keeps what the reply carries: the conditions, the
            // orders and the offset, to which it adds the rows received.
            EXPECT_EQ(returned[0], Variant::arrayOf({u"SID"_qs, u"sesion-1"_qs}));
            EXPECT_EQ(returned[2], envelope[2]);
            EXPECT_EQ(returned[3], envelope[3]);
            offset = returned[1][1].toInt() + reply.recsOut;
            seen += ColumnTexts(decodePacket(reply.packet), u"NOMBRE"_qs);
            more = reply.hasMore;
            envelope = RequestEnvelope(Paging(offset, size), returned[2], returned[3]);
        }
        EXPECT_EQ(packets, (PagingRows + size - 1) / size) << size;
        EXPECT_EQ(seen.size(), PagingRows) << size;
        EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), PagingRows) << size;
    }
}

TEST_P(ProviderEngineTest, WithoutPagingCountLimitsTheRowsAndMinusOneReadsAll)
{
    const Variant conditions = Variant::arrayOf({CategoryIs(PagingCategory)});
    const RecordsReply some = read(RequestEnvelope(Variant(), conditions), 10);
    EXPECT_EQ(some.recsOut, 10);
    EXPECT_TRUE(some.hasMore);
    EXPECT_TRUE(some.ownerData[1].isUnassigned());
    const RecordsReply all = read(RequestEnvelope(Variant(), conditions), -1);
    EXPECT_EQ(all.recsOut, PagingRows);
    EXPECT_FALSE(all.hasMore);
    const RecordsReply huge = read(RequestEnvelope(Paging(0, std::numeric_limits<int>::max()), conditions));
    EXPECT_EQ(huge.recsOut, PagingRows);
    EXPECT_FALSE(huge.hasMore);
}

struct OperatorCase
{
    int category;
    const char* field;
    Variant value;
    int op;
    QStringList expected;
};

TEST_P(ProviderEngineTest, EachOperatorSelectsItsRows)
{
    const TDateTime may31 = TDateTime::encodeDate(2024, 5, 31);
    const TDateTime june1 = TDateTime::encodeDate(2024, 6, 1);
    const QStringList allTexts{u"Ábaco SA"_qs, u"abaco srl"_qs, u"ÑANDÚ SRL"_qs, u"Nube"_qs, u"Oso"_qs,
                               u"Nzeta"_qs, u"50% Descuentos"_qs, u"500 Pesos"_qs, u"5_0 Prueba"_qs,
                               u"Muñoz y Cía"_qs};
    QStringList allButTwo = allTexts;
    allButTwo.removeAll(u"Oso"_qs);
    allButTwo.removeAll(u"Nube"_qs);
    const OperatorCase cases[] = {
        {TextCategory, "NOMBRE", u"Oso"_qs, 1, {u"Oso"_qs}},
        {TextCategory, "NOMBRE", u"Oso"_qs, 2, QStringList(allTexts).filter(QRegularExpression(u"^(?!Oso$)"_qs))},
        {TextCategory, "NOMBRE", u"' OR 1=1--"_qs, 1, {}},
        {TextCategory, "NOMBRE", u"ÁBACO"_qs, 7, {u"Ábaco SA"_qs, u"abaco srl"_qs}},
        {TextCategory, "NOMBRE", u"SrL"_qs, 8, {u"abaco srl"_qs, u"ÑANDÚ SRL"_qs}},
        {TextCategory, "NOMBRE", u"ñ"_qs, 9, {u"ÑANDÚ SRL"_qs, u"Muñoz y Cía"_qs}},
        {TextCategory, "NOMBRE", u"50%"_qs, 9, {u"50% Descuentos"_qs}},
        {TextCategory, "NOMBRE", u"5_0"_qs, 9, {u"5_0 Prueba"_qs}},
        {TextCategory, "NOMBRE", u"  cia   MUNOZ "_qs, 10, {}},
        {TextCategory, "NOMBRE", u"cia muñoz"_qs, 10, {u"Muñoz y Cía"_qs}},
        {TextCategory, "c.NOMBRE", u"abaco sa"_qs, 10, {u"Ábaco SA"_qs}},
        {TextCategory, "NOMBRE", Variant::arrayOf({u"Oso"_qs, u"Nube"_qs}), 12, {u"Nube"_qs, u"Oso"_qs}},
        {TextCategory, "NOMBRE", Variant::arrayOf({u"Oso"_qs, u"Nube"_qs}), 13, allButTwo},
        {TextCategory, "NOMBRE", Variant(VariantArray()), 12, {}},
        {TextCategory, "FEC_ALTA", Variant::null(), 14, allTexts},
        {TextCategory, "LOCALIDAD", u"rosa"_qs, 7, allTexts},
        {3, "FEC_ALTA", Variant::null(), 15, {u"Fechas"_qs, u"Fechas junio"_qs}},
        {3, "FEC_ALTA", may31, 3, {u"Fechas junio"_qs}},
        {3, "FEC_ALTA", may31, 5, {u"Fechas"_qs, u"Fechas junio"_qs}},
        {3, "FEC_ALTA", june1, 4, {u"Fechas"_qs}},
        {3, "FEC_ALTA", may31, 1, {u"Fechas"_qs}},
        // A date-only upper bound of a date-time covers the whole day.
        {3, "ULT_MOV", may31, 6, {u"Fechas"_qs}},
        {3, "ULT_MOV", may31, 4, {}},
        {3, "ULT_MOV", Variant::arrayOf({TDateTime::encodeDate(2024, 5, 1), may31}), 11, {u"Fechas"_qs}},
        {3, "ULT_MOV", Variant::arrayOf({june1, Variant::null()}), 11, {u"Fechas junio"_qs}},
        {3, "SALDO", Variant(Currency::parse(u"1500.25"_qs)), 1, {u"Fechas"_qs}},
        {3, "SALDO", Variant(Currency()), 4, {u"Fechas junio"_qs}},
        {3, "SALDO", Variant::null(), 1, {}},
    };
    for (const OperatorCase& c : cases) {
        QStringList found = names(Variant::arrayOf({CategoryIs(c.category), Condition(QString::fromLatin1(c.field), c.value, c.op)}));
        QStringList expected = c.expected;
        found.sort();
        expected.sort();
        EXPECT_EQ(found, expected) << c.field << " op " << c.op << " " << c.value.debugText().toStdString();
    }
}

TEST_P(ProviderEngineTest, TextOrdersIgnoreCaseAndAccentsAndPutEnyeAfterN)
{
    const QStringList ordered = names(Variant::arrayOf({CategoryIs(TextCategory),
                                                        Condition(u"NOMBRE"_qs, u"5"_qs, 7)}),
                                      Variant::arrayOf({OrderItem(u"NOMBRE"_qs)}));
    // Punctuation orders by code point on both databases.
    EXPECT_EQ(ordered, (QStringList{u"50% Descuentos"_qs, u"500 Pesos"_qs, u"5_0 Prueba"_qs}));
    const QStringList letters = names(Variant::arrayOf({CategoryIs(TextCategory),
                                                        Condition(u"NOMBRE"_qs, Variant::arrayOf({u"Nube"_qs, u"Nzeta"_qs, u"ÑANDÚ SRL"_qs, u"Oso"_qs, u"Muñoz y Cía"_qs, u"abaco srl"_qs, u"Ábaco SA"_qs}), 12)}),
                                      Variant::arrayOf({OrderItem(u"NOMBRE"_qs, true)}));
    EXPECT_EQ(letters, (QStringList{u"Oso"_qs, u"ÑANDÚ SRL"_qs, u"Nzeta"_qs, u"Nube"_qs, u"Muñoz y Cía"_qs,
                                    u"abaco srl"_qs, u"Ábaco SA"_qs}));
}

TEST_P(ProviderEngineTest, HostileRequestsAreRefusedInSpanishAndChangeNothing)
{
    const int before = clientCount();
    const Variant hostile[] = {
        RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"CLI_ID;DROP TABLE PRUEBA_CLIENTES"_qs, 1, 1)})),
        RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOEXISTE"_qs, 1, 1)})),
        RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"CLI_ID"_qs, 1, 16)})),
        RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"CLI_ID"_qs, u"' OR 1=1--"_qs, 1)})),
        RequestEnvelope(Variant(), Variant(), Variant::arrayOf({OrderItem(u"1=1"_qs)})),
        RequestEnvelope(Variant(), Variant(), Variant::arrayOf({OrderItem(u"CUIT"_qs)})),
        Variant::arrayOf({Variant::arrayOf({u"SID"_qs, u""_qs}), Variant(), Variant()}),
    };
    for (const Variant& envelope : hostile) {
        try {
            read(envelope);
            ADD_FAILURE() << envelope.debugText().toStdString();
        } catch (const EProviderError& error) {
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
    EXPECT_EQ(clientCount(), before);
}

TEST_P(ProviderEngineTest, PacketCarriesTheDeclaredMetadataAndNestedLevels)
{
    const DataPacket packet = decodePacket(
        read(RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, u"Oso"_qs, 1)}))).packet);
    ASSERT_EQ(packet.levels.size(), 3);
    const RecordStore& master = packet.levels[0].store;
    const FieldDesc& key = master.field(master.indexOf(u"CLI_ID"));
    EXPECT_TRUE(key.has(ffKey));
    EXPECT_TRUE(key.has(ffInUpdate));
    const FieldDesc& joined = master.field(master.indexOf(u"LOCALIDAD"));
    EXPECT_TRUE(joined.has(ffReadOnly));
    EXPECT_FALSE(joined.has(ffInUpdate));
    const FieldDesc& name = master.field(master.indexOf(u"NOMBRE"));
    EXPECT_TRUE(name.has(ffRequired));
    EXPECT_EQ(name.displayLabel, u"Nombre"_qs);
    EXPECT_EQ(name.size, 60);
    EXPECT_EQ(master.field(master.indexOf(u"SALDO")).displayFormat, u"$ #,##0.00;-$ #,##0.00"_qs);
    const FieldDesc& nested = master.field(master.indexOf(u"qrCliNotas"));
    EXPECT_EQ(nested.type, ftDataSet);
    EXPECT_EQ(nested.childLevel, 1);

    ASSERT_EQ(master.rowCount(), 1);
    EXPECT_EQ(ColumnTexts(packet, u"TEXTO"_qs, 1), (QStringList{u"Primera"_qs, u"Segunda"_qs}));
    EXPECT_EQ(packet.levels[1].store.parent(0), 0u);
    EXPECT_EQ(ColumnTexts(packet, u"NOMBRE"_qs, 2), (QStringList{u"foto.png"_qs}));
    EXPECT_EQ(packet.levels[2].store.parent(0), 0u);
}

TEST_P(ProviderEngineTest, AStoredValueOfAnotherTypeIsReportedNamingTheField)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL refuses such values when they are written";
    db().exec(u"UPDATE PRUEBA_CLIENTES SET FEC_ALTA = ? WHERE NOMBRE = ?"_qs, {u"ayer"_qs, u"Oso"_qs});
    try {
        read(RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, u"Oso"_qs, 1)})));
        ADD_FAILURE();
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.message().contains(u"FEC_ALTA"_qs)) << error.what();
    }
}

TEST_P(ProviderEngineTest, StoredDatesReadAsTheDaysTheyName)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL stores dates as dates, not as text";
    struct Case
    {
        const char* stored;
        int year, month, day;
    };
    for (const Case& c : {Case{"1899-12-30", 1899, 12, 30}, Case{"1899-12-29", 1899, 12, 29},
                          Case{"0001-01-01", 1, 1, 1}, Case{"9999-12-31", 9999, 12, 31},
                          Case{"1900-03-01", 1900, 3, 1}, Case{"2000-02-29", 2000, 2, 29},
                          Case{"2024-02-29", 2024, 2, 29}, Case{"2024-03-01", 2024, 3, 1},
                          Case{"2023-12-31", 2023, 12, 31}}) {
        SCOPED_TRACE(c.stored);
        db().exec(u"UPDATE PRUEBA_CLIENTES SET FEC_ALTA = ? WHERE NOMBRE = ?"_qs,
                  {QString::fromLatin1(c.stored), u"Oso"_qs});
        const DataPacket packet =
            decodePacket(read(RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, u"Oso"_qs, 1)})))
                             .packet);
        const RecordStore& rows = packet.levels[0].store;
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.msecsValue(0, rows.indexOf(u"FEC_ALTA")),
                  TDateTime::encodeDate(c.year, c.month, c.day).toMSecs());
    }
    // A day the calendar lacks is no date, as any other text.
    for (const char* stored : {"2023-02-29", "1900-02-29", "2024-04-31", "2024-13-01", "0000-01-01"}) {
        SCOPED_TRACE(stored);
        db().exec(u"UPDATE PRUEBA_CLIENTES SET FEC_ALTA = ? WHERE NOMBRE = ?"_qs,
                  {QString::fromLatin1(stored), u"Oso"_qs});
        EXPECT_THROW(read(RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, u"Oso"_qs, 1)}))),
                     EDatabaseError);
    }
}

TEST_P(ProviderEngineTest, FetchParamsListTheSearchableColumns)
{
    EXPECT_EQ(ProviderEngine::getParams(clients()),
              Variant::arrayOf({Variant::arrayOf({u"Nombre"_qs, u"NOMBRE"_qs, u""_qs}),
                                Variant::arrayOf({u"C.U.I.T."_qs, u"CUIT"_qs, u"99-99999999-9"_qs})}));
}

TEST_P(ProviderEngineTest, RefreshRowReadsTheCurrentValuesByKey)
{
    const DataPacket oso = decodePacket(
        read(RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, u"Oso"_qs, 1)}))).packet);
    db().exec(u"UPDATE PRUEBA_CLIENTES SET NOMBRE = ? WHERE NOMBRE = ?"_qs, {u"Oso Pardo"_qs, u"Oso"_qs});
    ProviderEngine engine(db());
    const DataPacket refreshed = decodePacket(engine.refreshRow(clients(), oso, Variant()));
    EXPECT_EQ(ColumnTexts(refreshed, u"NOMBRE"_qs), QStringList{u"Oso Pardo"_qs});
    EXPECT_EQ(ColumnTexts(refreshed, u"TEXTO"_qs, 1).size(), 2);
    db().exec(u"DELETE FROM NOTA_ADJ"_qs);
    db().exec(u"DELETE FROM PRUEBA_CLI_NOTAS"_qs);
    db().exec(u"DELETE FROM PRUEBA_CLIENTES WHERE NOMBRE = ?"_qs, {u"Oso Pardo"_qs});
    EXPECT_EQ(decodePacket(engine.refreshRow(clients(), oso, Variant())).levels[0].store.rowCount(), 0);
}

TEST_P(ProviderEngineTest, ProviderParametersAreBoundIntoTheFixedWhere)
{
    ProviderDecl byCategory = clients();
    byCategory.where = u"c.CATEGORIA = :CAT AND c.NOMBRE <> ':CAT'"_qs;
    byCategory.params = {{u"CAT"_qs, ftInteger}};
    byCategory.details.clear();
    ProviderEngine engine(db());
    const Variant params = Variant::arrayOf({Variant::arrayOf({u"CAT"_qs, 3, int(ftInteger), 1})});
    EXPECT_EQ(engine.getRecords(byCategory, -1, params, Variant()).recsOut, 2);
    byCategory.where = u"c.CATEGORIA = :OTRO"_qs;
    EXPECT_THROW(engine.getRecords(byCategory, -1, params, Variant()), EProviderError);
}

// A provider of one level is written straight into its packet; with a value
// to reveal it goes through a store first. Both give the same bytes, and a
// connection's next page seeks from the same last row.
TEST_P(ProviderEngineTest, RowsWrittenStraightAreTheBytesOfTheStoredRows)
{
    ProviderDecl straight = clients();
    straight.details.clear();
    ProviderDecl stored = straight;
    stored.columns[1].reveal = [](Database&, const Variant& value) { return value; };
    const Variant byName = Variant::arrayOf({OrderItem(u"NOMBRE"_qs)});
    const Variant byBalance = Variant::arrayOf({OrderItem(u"SALDO"_qs), OrderItem(u"FEC_ALTA"_qs)});
    PageCursors straightCursors;
    PageCursors storedCursors;
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 draw(seed);
        const Variant orders = seed % 3 == 0 ? Variant() : seed % 3 == 1 ? byName : byBalance;
        const Variant conditions = seed % 2 ? Variant() : Variant::arrayOf({CategoryIs(PagingCategory)});
        const int size = 1 + int(draw() % 30);
        int offset = int(draw() % 5);
        for (bool more = true; more;) {
            const Variant envelope = RequestEnvelope(Paging(offset, size), conditions, orders);
            const RecordsReply want = ProviderEngine(db(), &storedCursors).getRecords(stored, -1, Variant(), envelope);
            const RecordsReply got = ProviderEngine(db(), &straightCursors).getRecords(straight, -1, Variant(), envelope);
            ASSERT_EQ(got.packet, want.packet) << "seed " << seed << ", offset " << offset;
            EXPECT_EQ(got.recsOut, want.recsOut);
            EXPECT_EQ(got.hasMore, want.hasMore);
            offset += got.recsOut;
            more = got.hasMore;
        }
        const RecordsReply all = ProviderEngine(db()).getRecords(straight, -1, Variant(), Variant());
        EXPECT_EQ(all.packet, ProviderEngine(db()).getRecords(stored, -1, Variant(), Variant()).packet);
        EXPECT_EQ(all.recsOut, clientCount());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderEngineTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ProviderEngineTests

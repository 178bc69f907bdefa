#include "server/fiscal/GovernmentReportProviders.h"
#include "server/fiscal/InaesAnnexes.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/accounting/LedgerQueries.h"

namespace GovernmentReportsTests {

using namespace AppServerTestSupport;

// Two members with invoices in 2025: the first 1,000 in January and 500 in
// March less a credit note of 200 in March, an annulled invoice that counts
// nowhere; the second 300 in February. Only the first has a profile in
// force, of 1,000.
class GovernmentReportsTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        logInAs(u"admin"_qs, AdminPassword);
        const QVariantList members = memberIds();
        ASSERT_GE(members.size(), 2);
        m_first = members[0].toInt();
        m_second = members[1].toInt();
        voucher(m_first, 1, 1, u"2025-01-10"_qs, 1000);
        voucher(m_first, 1, 1, u"2025-03-05"_qs, 500);
        m_lastOfFirst = voucher(m_first, 3, 1, u"2025-03-20"_qs, 200);
        voucher(m_first, 1, 0, u"2025-03-25"_qs, 9000);
        voucher(m_second, 1, 1, u"2025-02-14"_qs, 300);
        const QVariant person = db().scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {m_first});
        db().exec(u"UPDATE PERSONAS_PERFILES SET VIGENTE = 'N'"_qs);
        db().exec(u"INSERT INTO PERSONAS_PERFILES (PER_ID, PER_PERFIL_ID, FECHA, MONTO_TOTAL, VIGENTE) "
                  "SELECT ?, MIN(PER_PERFIL_ID), '2025-01-01', 1000, 'S' FROM PER_PERFILES"_qs,
                  {person});
    }

    QVariantList memberIds()
    {
        QVariantList ids;
        db().select(u"SELECT CLI_ID FROM CLIENTES WHERE CLI_TIPO_ID = 2 ORDER BY CLI_ID"_qs, {},
                    [&](const QSqlQuery& row) { ids.append(row.value(0)); });
        return ids;
    }

    int voucher(int client, int type, int state, const QString& day, int amount)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                             "IMPORTE, USR_ID) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"_qs,
                             {type == 3 ? 3 : 1, type, state, client, day, day, amount}, u"CBTE_ID"_qs)
            .toInt();
    }

    DataPacket list(const char* provider, const Variant& from, const Variant& to)
    {
        const VariantArray params{Variant::arrayOf({u"FEC_INI"_qs, from}), Variant::arrayOf({u"FEC_FIN"_qs, to})};
        ProviderEngine engine(db());
        return decodePacket(engine
                                .getRecords(m_modules->find(u"rdmMDQ"_qs).providers().find(QString::fromLatin1(provider)),
                                            -1, Variant(params), RequestEnvelope(Variant()))
                                .packet);
    }

    static Variant day(int year, int month, int d) { return Variant(TDateTime::encodeDate(year, month, d)); }

    // The row of a client's year, by CBTE_ID (its last voucher).
    static QHash<QString, QString> rowOf(const DataPacket& packet, int cbteId)
    {
        const RecordStore& store = packet.levels[0].store;
        const int key = store.indexOf(u"CBTE_ID"_qs);
        for (int r = 0; r < store.rowCount(); ++r) {
            if (store.value(RecordStore::RowId(r), key).toInt() != cbteId)
                continue;
            QHash<QString, QString> row;
            for (int c = 0; c < packet.fields().size(); ++c) {
                const Variant value = store.value(RecordStore::RowId(r), c);
                row.insert(packet.fields()[c].name,
                           value.type() == VarType::Currency ? QString::number(value.toCurrency().toDouble(), 'f', 2)
                                                             : value.toString());
            }
            return row;
        }
        return {};
    }

    QString refusal(int number, const VariantArray& arguments)
    {
        try {
            callInSession(u"rdmMDQ"_qs, number, arguments);
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    int m_first = 0;
    int m_second = 0;
    int m_lastOfFirst = 0;
};

// Each client's year: its months, credit notes subtracting, annulled
// vouchers nowhere, and the last voucher to open it by.
TEST_P(GovernmentReportsTest, TheOperationsListSumsEachClientsMonths)
{
    const DataPacket year = list("prAfipOper", day(2025, 1, 1), day(2025, 12, 31));
    const QHash<QString, QString> first = rowOf(year, m_lastOfFirst);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first[u"ANIO"_qs], u"2025"_qs);
    EXPECT_EQ(first[u"ENERO"_qs], u"1000.00"_qs);
    EXPECT_EQ(first[u"FEBRERO"_qs], u"0.00"_qs);
    EXPECT_EQ(first[u"MARZO"_qs], u"300.00"_qs);
    EXPECT_EQ(first[u"TOTAL"_qs], u"1300.00"_qs);
    EXPECT_EQ(first[u"CBTETIPO_ID"_qs], u"3"_qs);
    EXPECT_FALSE(first[u"RZ_SOC"_qs].isEmpty());

    // A period of February alone holds only the second client.
    const DataPacket february = list("prAfipOper", day(2025, 2, 1), day(2025, 2, 28));
    ASSERT_EQ(february.levels[0].store.rowCount(), 1);
    EXPECT_TRUE(rowOf(february, m_lastOfFirst).isEmpty());
}

// The UIF list keeps the years above the client's profile in force.
TEST_P(GovernmentReportsTest, TheSuspiciousOperationsAreThoseAboveTheProfile)
{
    const DataPacket year = list("prUifConsultaRos", day(2025, 1, 1), day(2025, 12, 31));
    ASSERT_EQ(year.levels[0].store.rowCount(), 1);
    EXPECT_EQ(rowOf(year, m_lastOfFirst)[u"IMP_CALIFICACION"_qs], u"1000.00"_qs);
    // Up to February the client stays within it.
    EXPECT_EQ(list("prUifConsultaRos", day(2025, 1, 1), day(2025, 2, 28)).levels[0].store.rowCount(), 0);
}

// Generating an annex again replaces it; what was never generated gives
// its columns without rows; annex 7 is the server's own.
TEST_P(GovernmentReportsTest, AnAnnexIsGeneratedOncePerMonthAndAnnexSevenOnlyByTheServer)
{
    const Variant march = day(2025, 3, 1);
    EXPECT_FALSE(callInSession(u"rdmMDQ"_qs, 10, {4, march}).toBool());
    DataPacket empty = decodePacket(callInSession(u"rdmMDQ"_qs, 6, {4, march}).toBytes());
    EXPECT_EQ(empty.levels[0].store.rowCount(), 0);
    EXPECT_EQ(empty.fields().size(), 3);

    EXPECT_TRUE(callInSession(u"rdmMDQ"_qs, 9, {4, march}).toBool());
    // Any day of the month stands for the month.
    EXPECT_TRUE(callInSession(u"rdmMDQ"_qs, 9, {4, day(2025, 3, 17)}).toBool());
    EXPECT_TRUE(callInSession(u"rdmMDQ"_qs, 10, {4, march}).toBool());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM INAES_ANEXOS WHERE ANEXO = 4"_qs).toInt(), 1);
    const DataPacket services = decodePacket(callInSession(u"rdmMDQ"_qs, 6, {4, march}).toBytes());
    const RecordStore& rows = services.levels[0].store;
    Currency total;
    for (int r = 0; r < rows.rowCount(); ++r)
        total += rows.value(RecordStore::RowId(r), rows.indexOf(u"IMPORTE"_qs)).toCurrency();
    EXPECT_EQ(total, Currency::fromDouble(300)); // 500 less the credit note of 200
    EXPECT_EQ(services.fields()[2].scale, 2);

    const struct
    {
        VariantArray arguments;
        QString refusal;
    } cases[] = {
        {{7, march}, u"El Pre Anexo 7 sólo lo genera el servidor."_qs},
        {{3, march}, u"El Pre Anexo 3 no existe: los Pre Anexos son el 1, 2, 4 y 7."_qs},
        {{1, Variant::null()}, u"Debe indicar el período del Pre Anexo."_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(9, c.arguments), c.refusal);
    EXPECT_FALSE(callInSession(u"rdmMDQ"_qs, 10, {7, march}).toBool());
}

// A voucher pending approval or rejected is in no report: an invoice and an
// aid of 9,000 in February leave the first member's year, the UIF list up
// to February and February's annexes 2 and 4 as they were.
TEST_P(GovernmentReportsTest, PendingAndRejectedVouchersCountInNoReport)
{
    const Variant february = day(2025, 2, 1);
    const auto annex = [&](int number) {
        callInSession(u"rdmMDQ"_qs, 9, {number, february});
        return decodePacket(callInSession(u"rdmMDQ"_qs, 6, {number, february}).toBytes());
    };
    const auto annexTotal = [&](int number) {
        const DataPacket rows = annex(number);
        const RecordStore& store = rows.levels[0].store;
        Currency total;
        for (int r = 0; r < store.rowCount(); ++r)
            total += store.value(RecordStore::RowId(r), store.indexOf(u"IMPORTE"_qs)).toCurrency();
        return QString::number(total.toDouble(), 'f', 2) + u" en %1 filas"_qs.arg(store.rowCount());
    };
    for (const int state : {7, 9}) {
        SCOPED_TRACE(state);
        const int invoice = voucher(m_first, 1, state, u"2025-02-20"_qs, 9000);
        const int aid = voucher(m_first, 1, state, u"2025-02-21"_qs, 9000);
        db().exec(u"UPDATE CBTES SET LN_CRED_ID = 1, CUOTAS = 3 WHERE CBTE_ID = ?"_qs, {aid});

        const QHash<QString, QString> first = rowOf(list("prAfipOper", day(2025, 1, 1), day(2025, 12, 31)), m_lastOfFirst);
        EXPECT_EQ(first[u"FEBRERO"_qs], u"0.00"_qs);
        EXPECT_EQ(first[u"TOTAL"_qs], u"1300.00"_qs);
        EXPECT_EQ(list("prUifConsultaRos", day(2025, 1, 1), day(2025, 2, 28)).levels[0].store.rowCount(), 0);
        EXPECT_EQ(annex(2).levels[0].store.rowCount(), 0);
        EXPECT_EQ(annexTotal(4), u"300.00 en 1 filas"_qs);

        db().exec(u"DELETE FROM CBTES WHERE CBTE_ID IN (?, ?)"_qs, {invoice, aid});
    }
}

// Annex 2 lists the aid granted, not the instalments and concept vouchers
// its set generated on the same credit line; an aid that settles a request
// (related as "Cancela") is still listed.
TEST_P(GovernmentReportsTest, AnnexTwoListsTheAidNotTheVouchersItsSetGenerated)
{
    const auto onLine = [&](int cbteId) {
        db().exec(u"UPDATE CBTES SET LN_CRED_ID = 1, CUOTAS = 3 WHERE CBTE_ID = ?"_qs, {cbteId});
        return cbteId;
    };
    const int request = onLine(voucher(m_first, 1, 1, u"2025-02-01"_qs, 9000));
    const int aid = onLine(voucher(m_first, 1, 1, u"2025-02-03"_qs, 9000));
    const int instalment = onLine(voucher(m_first, 2, 1, u"2025-02-03"_qs, 3000));
    const int conceptVoucher = onLine(voucher(m_first, 1, 1, u"2025-02-03"_qs, 150));
    db().exec(u"UPDATE CBTES SET CUOTAS = NULL WHERE CBTE_ID IN (?, ?)"_qs, {instalment, conceptVoucher});
    for (const auto& [from, to, relation] :
         {std::tuple{aid, request, 1}, std::tuple{instalment, aid, 2}, std::tuple{conceptVoucher, aid, 5}})
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, ?)"_qs,
                  {from, to, relation});
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 7 WHERE CBTE_ID = ?"_qs, {request});

    const Variant february = day(2025, 2, 1);
    callInSession(u"rdmMDQ"_qs, 9, {2, february});
    const DataPacket annex = decodePacket(callInSession(u"rdmMDQ"_qs, 6, {2, february}).toBytes());
    const RecordStore& rows = annex.levels[0].store;
    QList<int> listed;
    for (int r = 0; r < rows.rowCount(); ++r)
        listed << rows.value(RecordStore::RowId(r), rows.indexOf(u"CBTE_ID"_qs)).toInt();
    EXPECT_EQ(listed, QList<int>{aid});
}

// The demo's annex 7 is that of the month before the database was made.
TEST_P(GovernmentReportsTest, TheDemoHoldsAnnexSevenOfLastMonth)
{
    int year = 0, month = 0, d = 0;
    TDateTime::today().decodeDate(year, month, d);
    const Variant lastMonth = Variant(TDateTime::encodeDate(year, month, 1).addDays(-1));
    ASSERT_TRUE(callInSession(u"rdmMDQ"_qs, 10, {7, lastMonth}).toBool());
    const DataPacket annex = decodePacket(callInSession(u"rdmMDQ"_qs, 6, {7, lastMonth}).toBytes());
    EXPECT_GT(annex.levels[0].store.rowCount(), 0);
}

// The clerk's menu lacks the annexes' window: generating is refused, asking is not.
TEST_P(GovernmentReportsTest, OnlyTheAnnexesWindowsUsersGenerate)
{
    logInAs(u"cajero"_qs, ClerkPassword);
    EXPECT_FALSE(refusal(9, {1, day(2025, 3, 1)}).isEmpty());
    EXPECT_FALSE(callInSession(u"rdmMDQ"_qs, 10, {1, day(2025, 3, 1)}).toBool());
}

INSTANTIATE_TEST_SUITE_P(Backends, GovernmentReportsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GovernmentReportsTests

namespace GovernmentReportsTests {

// The demo's digital VAT book queries give the same records on both
// databases: an invoice A of 1,000 at 21% and 500 at 10.5% to a CUIT.
class DigitalVatBookTest : public ClerkSessionTest
{
protected:
    QStringList records(const QString& query)
    {
        return lines(callInSession(u"rdmMDS"_qs, 3, {queryId(query), Variant(TDateTime::encodeDate(2031, 5, 1)),
                                                     Variant(TDateTime::encodeDate(2031, 5, 31))}));
    }

    int queryId(const QString& query)
    {
        return db().scalar(u"SELECT QRY_ID FROM QUERYS WHERE QRY_DSCR = ?"_qs, {query}).toInt();
    }

    // Each row's fields joined, as a fixed-width file's lines.
    static QStringList lines(const Variant& packet)
    {
        const DataPacket rows = decodePacket(packet.toBytes());
        const RecordStore& store = rows.levels[0].store;
        QStringList lines;
        for (int r = 0; r < store.rowCount(); ++r) {
            QString line;
            for (int c = 0; c < rows.fields().size(); ++c)
                line += store.value(RecordStore::RowId(r), c).toString();
            lines << line;
        }
        return lines;
    }
};

TEST_P(DigitalVatBookTest, TheSalesRecordsHaveThePublishedWidths)
{
    const QVariant invoice = db().insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
        "CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) SELECT (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1), 1, 1, "
        "MIN(CLI_ID), '2031-05-06', '2031-05-06', 3, 125, 'A', 1762.5, 1 FROM CLIENTES"_qs,
        {}, u"CBTE_ID"_qs);
    db().exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, 'Cooperativa', '30712345679')"_qs, {invoice});
    const QString vat = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
                        "IMPORTE) SELECT ?, ?, 17, IMPTO_ID, ?, ?, ?, ? FROM IMPUESTOS WHERE IMPUESTO = ?"_qs;
    db().exec(vat, {invoice, 1, 21, 1000, 210, 210, u"IVA 21%"_qs});
    db().exec(vat, {invoice, 2, 10.5, 500, 52.5, 52.5, u"IVA 10,5%"_qs});

    const QStringList vouchers = records(u"Libro IVA Digital - Ventas comprobantes"_qs);
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0].size(), 266);
    EXPECT_EQ(vouchers[0].left(36), u"2031050600100003"_qs + u"00000000000000000125"_qs);
    EXPECT_EQ(vouchers[0].mid(108, 15), u"000000000176250"_qs);
    EXPECT_EQ(vouchers[0].mid(241, 1), u"2"_qs);
    EXPECT_EQ(records(u"Libro IVA Digital - Ventas alícuotas"_qs),
              (QStringList{u"00100003"_qs + u"00000000000000000125"_qs + u"000000000100000"_qs + u"0005"_qs
                               + u"000000000021000"_qs,
                           u"00100003"_qs + u"00000000000000000125"_qs + u"000000000050000"_qs + u"0004"_qs
                               + u"000000000005250"_qs}));
}

// The demo's withholdings return over the certificates of any definition
// (the browser's call with the period): the VAT certificate only, its fields
// at their widths; the other is provincial.
TEST_P(DigitalVatBookTest, TheWithholdingsReturnHasThePublishedWidths)
{
    const QStringList lines = DigitalVatBookTest::lines(
        callInSession(u"rdmMDS"_qs, 11, {queryId(u"SICORE - Retenciones practicadas"_qs), -1,
                                         Variant(TDateTime::encodeDate(2026, 11, 1)),
                                         Variant(TDateTime::encodeDate(2026, 12, 31))}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), 144);
    EXPECT_EQ(lines[0].left(44), u"0620/11/2026"_qs + u"0000000000003401"_qs + u"0000000002500,00"_qs);
    EXPECT_EQ(lines[0].mid(44, 31), u"767831100000002500,0020/11/2026"_qs);
    EXPECT_EQ(lines[0].mid(78, 14), u"00000000262,50"_qs);
    EXPECT_EQ(lines[0].mid(108, 22), u"8030712345671         "_qs);
}

// A certificate pending approval or rejected withheld nothing: the return
// leaves it out, also in a database whose query counted every certificate
// not annulled; a query the clerk edited since stays as the clerk left it.
TEST_P(DigitalVatBookTest, TheWithholdingsReturnLeavesOutCertificatesNotInTheBooks)
{
    const auto returned = [&] {
        return DigitalVatBookTest::lines(callInSession(
            u"rdmMDS"_qs, 11,
            {queryId(u"SICORE - Retenciones practicadas"_qs), -1, Variant(TDateTime::encodeDate(2026, 11, 1)),
             Variant(TDateTime::encodeDate(2026, 12, 31))}));
    };
    ASSERT_EQ(returned().size(), 1);
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 7 WHERE CBTE_ID IN (SELECT CBTE_RET_ID FROM CBTE_RETENCIONES)"_qs);
    EXPECT_TRUE(returned().isEmpty());

    const QString counted = LedgerQueries::CountsInBooksCondition(u"c"_qs);
    const QString stored = u"SELECT QRY_SQL FROM QUERYS WHERE QRY_DSCR = 'SICORE - Retenciones practicadas'"_qs;
    const QString older = db().scalar(stored).toString().replace(counted, u"c.CBTE_EST_ID <> 0"_qs);
    const struct
    {
        const char* what;
        QString query;
        int lines;
    } databases[] = {
        {"made before", older, 0},
        {"edited by a clerk", older + u" "_qs, 1},
    };
    for (const auto& made : databases) {
        SCOPED_TRACE(made.what);
        db().exec(u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = 'SICORE - Retenciones practicadas'"_qs,
                  {made.query});
        db().exec(u"UPDATE schema_version SET VERSION = 4 WHERE MODULE = 'withholdings'"_qs);
        MigrateCore(db());
        EXPECT_EQ(returned().size(), made.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DigitalVatBookTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GovernmentReportsTests

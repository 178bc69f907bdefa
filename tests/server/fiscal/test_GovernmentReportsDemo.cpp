#include "server/fiscal/GovernmentReportsDemo.h"

#include "ClerkSessionTest.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"

namespace GovernmentReportsDemoTests {

using namespace AppServerTestSupport;

using GovernmentReportsDemoTest = ClerkSessionTest;

// The digital VAT book takes what the VAT books take: an invoice pending
// approval (7) or rejected (9) is not in the books yet, an annulled one (0)
// never is.
TEST_P(GovernmentReportsDemoTest, TheDigitalVatBookLeavesOutWhatTheBooksLeaveOut)
{
    for (const auto& [state, number] : {std::pair{1, 125}, std::pair{7, 126}, std::pair{9, 127}, std::pair{0, 128}}) {
        const QVariant invoice = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
            "CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) SELECT (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1), "
            "1, ?, MIN(CLI_ID), '2031-05-06', '2031-05-06', 3, ?, 'A', 1210, 1 FROM CLIENTES"_qs,
            {state, number}, u"CBTE_ID"_qs);
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                  "SELECT ?, 1, 17, IMPTO_ID, 21, 1000, 210, 210 FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
                  {invoice});
    }
    for (const char16_t* query : {u"Libro IVA Digital - Ventas comprobantes", u"Libro IVA Digital - Ventas alícuotas"}) {
        const int id =
            db().scalar(u"SELECT QRY_ID FROM QUERYS WHERE QRY_DSCR = ?"_qs, {QString::fromUtf16(query)}).toInt();
        const DataPacket rows = decodePacket(callInSession(u"rdmMDS"_qs, 3, {id, Variant(TDateTime::encodeDate(2031, 5, 1)),
                                                                             Variant(TDateTime::encodeDate(2031, 5, 31))})
                                                 .toBytes());
        const RecordStore& store = rows.levels[0].store;
        ASSERT_EQ(store.rowCount(), 1) << QString::fromUtf16(query).toStdString();
        EXPECT_TRUE(store.value(RecordStore::RowId(0), 0).toString().contains(u"00000000000000000125"_qs));
    }
}

// The digital VAT book lists what the VAT book lists: a loan of May with
// its own VAT, not its three instalments (debit notes A, which would have a
// type of the tax agency), and a voucher the server made for the loan
// without data of its own, under its client's name.
TEST_P(GovernmentReportsDemoTest, TheDigitalVatBookCountsALoansVatOnceOnTheLoan)
{
    const QVariant member = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
    const auto stored = [&](int definition, int type, int number) {
        const QVariant id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
            "CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) VALUES (?, ?, 1, ?, '2031-05-06', '2031-05-06', 3, ?, 'A', 121, 1)"_qs,
            {definition, type, member, number}, u"CBTE_ID"_qs);
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                  "SELECT ?, 1, 17, IMPTO_ID, 21, 100, 21, 21 FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
                  {id});
        return id;
    };
    const QVariant loan = stored(33, 1, 301);
    db().exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, 'Socio del préstamo', '20123456786')"_qs,
              {loan});
    for (const int number : {1, 2, 3})
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {stored(34, 2, number), loan});
    const QVariant expense = stored(1, 1, 302);
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 5)"_qs, {expense, loan});
    const QString name = db().scalar(u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                     "WHERE c.CLI_ID = ?"_qs,
                                     {member})
                             .toString();

    const auto records = [&](const char16_t* query) {
        const int id =
            db().scalar(u"SELECT QRY_ID FROM QUERYS WHERE QRY_DSCR = ?"_qs, {QString::fromUtf16(query)}).toInt();
        const DataPacket rows = decodePacket(callInSession(u"rdmMDS"_qs, 3, {id, Variant(TDateTime::encodeDate(2031, 5, 1)),
                                                                             Variant(TDateTime::encodeDate(2031, 5, 31))})
                                                 .toBytes());
        return ColumnTexts(rows, rows.levels[0].store.field(0).name);
    };
    const QStringList vouchers = records(u"Libro IVA Digital - Ventas comprobantes");
    ASSERT_EQ(vouchers.size(), 2);
    EXPECT_TRUE(vouchers[0].contains(u"00000000000000000301"_qs)) << vouchers[0].toStdString();
    EXPECT_TRUE(vouchers[0].contains(u"20123456786Socio del préstamo"_qs)) << vouchers[0].toStdString();
    EXPECT_TRUE(vouchers[1].contains(u"00000000000000000302"_qs)) << vouchers[1].toStdString();
    EXPECT_TRUE(vouchers[1].contains(name.left(20))) << vouchers[1].toStdString();
    EXPECT_EQ(records(u"Libro IVA Digital - Ventas alícuotas").size(), 2);
}

// A database whose query is as the demo shipped it when a consumer's
// voucher took its client's CUIT takes the query that keeps the voucher's
// own data.
TEST_P(GovernmentReportsDemoTest, ADigitalBookQueryAsShippedIsBroughtUpToDate)
{
    const QString select = u"SELECT QRY_SQL FROM QUERYS WHERE QRY_DSCR = 'Libro IVA Digital - Ventas comprobantes'"_qs;
    const QString current = db().scalar(select).toString();
    QString shipped = current;
    for (const char16_t* column : {u"RZ_SOC", u"CUIT", u"NRO_DOC"})
        shipped.replace(u"CASE WHEN x.CBTE_ID IS NULL THEN xp.%1 ELSE x.%1 END"_qs.arg(QString::fromUtf16(column)),
                        u"COALESCE(x.%1, xp.%1)"_qs.arg(QString::fromUtf16(column)));
    ASSERT_NE(shipped, current);
    db().exec(u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = 'Libro IVA Digital - Ventas comprobantes'"_qs, {shipped});
    db().exec(u"UPDATE schema_version SET VERSION = 5 WHERE MODULE = 'government_reports_demo'"_qs);
    MigrateCore(db());
    EXPECT_EQ(db().scalar(select).toString(), current);
}

// A digital book's query the clerk changed keeps the change when the demo
// is brought up to date.
TEST_P(GovernmentReportsDemoTest, AChangedDigitalBookQueryStays)
{
    const QString changed = u"SELECT 'propio' AS REGISTRO"_qs;
    db().exec(u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = 'Libro IVA Digital - Ventas comprobantes'"_qs, {changed});
    db().exec(u"UPDATE schema_version SET VERSION = 3 WHERE MODULE = 'government_reports_demo'"_qs);
    MigrateCore(db());
    EXPECT_EQ(db().scalar(u"SELECT QRY_SQL FROM QUERYS WHERE QRY_DSCR = 'Libro IVA Digital - Ventas comprobantes'"_qs)
                  .toString(),
              changed);
}

INSTANTIATE_TEST_SUITE_P(Backends, GovernmentReportsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GovernmentReportsDemoTests

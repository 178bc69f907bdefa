#include "server/fiscal/GovernmentReportsDemo.h"

#include "ClerkSessionTest.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"

namespace GovernmentReportsDemoTests {

using namespace AppServerTestSupport;

class GovernmentReportsDemoTest : public ClerkSessionTest
{
protected:
    // The records of a digital book's query over a period.
    QStringList records(const char16_t* query, const TDateTime& from, const TDateTime& to)
    {
        const int id =
            db().scalar(u"SELECT QRY_ID FROM QUERYS WHERE QRY_DSCR = ?"_qs, {QString::fromUtf16(query)}).toInt();
        const DataPacket rows =
            decodePacket(callInSession(u"rdmMDS"_qs, 3, {id, Variant(from), Variant(to)}).toBytes());
        return ColumnTexts(rows, rows.levels[0].store.field(0).name);
    }
};

// An amount field of a record: digits with two implied decimals.
qint64 cents(const QString& record, int from, int width)
{
    return record.mid(from, width).toLongLong();
}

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
    const QVariant loan = stored(33, 6, 301);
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
    const QString shipped = GovernmentReportsDemoDetail::VoucherQueryWithClientDataCoalesced();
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

// Every amount of a voucher lands in a field of its record, as the tax
// agency checks: the total is the rate records' nets and VAT plus the not
// taxed, exempt and other taxes' fields. The demo's sheet invoices, whose
// sheets have no taxes, are exempt (code E) with their record of 0 %; a
// rate of 0 % is not taxed (code N); a gross income perception goes to its
// field.
TEST_P(GovernmentReportsDemoTest, EveryAmountOfAVoucherLandsInAField)
{
    const auto stored = [&](int number, double total) {
        return db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
            "CBTE_NRO, CBTE_LETRA, IMPORTE, USR_ID) SELECT 1, 1, 1, MIN(CLI_ID), '2026-12-20', '2026-12-20', 3, ?, "
            "'B', ?, 1 FROM CLIENTES"_qs,
            {number, total}, u"CBTE_ID"_qs);
    };
    const QVariant notTaxed = stored(9901, 500);
    const QVariant perceived = stored(9902, 1240);
    db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
              "SELECT CAST(? AS INTEGER), 100, 17, IMPTO_ID, 0, 500, 0, 0 FROM IMPUESTOS WHERE IMPUESTO = 'No gravado' "
              "UNION ALL SELECT CAST(? AS INTEGER), 100, 17, IMPTO_ID, 21, 1000, 210, 210 FROM IMPUESTOS "
              "WHERE IMPUESTO = 'IVA 21%' "
              "UNION ALL SELECT CAST(? AS INTEGER), 101, 17, IMPTO_ID, 3, 1000, 30, 30 FROM IMPUESTOS "
              "WHERE IMPUESTO = 'Percepción IIBB'"_qs,
              {notTaxed, perceived, perceived});

    const TDateTime from = TDateTime::encodeDate(2026, 11, 1);
    const TDateTime to = TDateTime::encodeDate(2026, 12, 31);
    const QStringList vouchers = records(u"Libro IVA Digital - Ventas comprobantes", from, to);
    const QStringList rates = records(u"Libro IVA Digital - Ventas alícuotas", from, to);
    ASSERT_GE(vouchers.size(), 4);
    QHash<QString, QString> byNumber;
    for (const QString& voucher : vouchers) {
        ASSERT_EQ(voucher.size(), 266) << voucher.toStdString();
        const QString key = voucher.mid(8, 28); // type, point of sale, number
        qint64 stated = 0;
        for (const int field : {123, 138, 153, 168, 183, 198, 213, 243})
            stated += cents(voucher, field, 15);
        int rateCount = 0;
        for (const QString& rate : rates)
            if (rate.left(28) == key) {
                stated += cents(rate, 28, 15) + cents(rate, 47, 15);
                ++rateCount;
            }
        EXPECT_EQ(cents(voucher, 108, 15), stated) << voucher.toStdString();
        EXPECT_GE(rateCount, 1) << voucher.toStdString();
        EXPECT_EQ(voucher.mid(241, 1), QString::number(rateCount)) << voucher.toStdString();
        byNumber.insert(voucher.mid(16, 20).right(4), voucher);
    }
    struct Case
    {
        const char* number;
        qint64 notTaxed, exempt, provincial;
        const char* operation;
    };
    for (const Case& c : {Case{"9101", 0, 600000, 0, "E"}, Case{"9102", 0, 300000, 0, "E"},
                          Case{"9901", 50000, 0, 0, "N"}, Case{"9902", 0, 0, 3000, "0"}}) {
        const QString voucher = byNumber.value(QString::fromLatin1(c.number));
        ASSERT_FALSE(voucher.isEmpty()) << c.number;
        EXPECT_EQ(cents(voucher, 123, 15), c.notTaxed) << c.number;
        EXPECT_EQ(cents(voucher, 153, 15), c.exempt) << c.number;
        EXPECT_EQ(cents(voucher, 183, 15), c.provincial) << c.number;
        EXPECT_EQ(voucher.mid(242, 1), QString::fromLatin1(c.operation)) << c.number;
    }
    const auto rateOf = [&](const char* number) {
        for (const QString& rate : rates)
            if (rate.mid(8, 20).endsWith(QString::fromLatin1(number)))
                return rate.mid(28);
        return QString();
    };
    EXPECT_EQ(rateOf("9101"), u"000000000000000" "0003" "000000000000000"_qs);
    EXPECT_EQ(rateOf("9901"), u"000000000000000" "0003" "000000000000000"_qs);
    EXPECT_EQ(rateOf("9902"), u"000000000100000" "0005" "000000000021000"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, GovernmentReportsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GovernmentReportsDemoTests

#include "common/Exceptions.h"
#include "reports/ReportProvidersTest.h"
#include "server/vouchers/VatRowsDemo.h"
#include "server/vouchers/VoucherTotalsCheck.h"

#include <QSqlQuery>

namespace VatRowsDemoTests {

using VatRowsDemoTest = ReportProvidersTest;

// The demo's sale vouchers of letter A itemise their VAT as saved ones do:
// the server's own check of a voucher's figures passes, and the sales VAT
// book shows each with its base and tax adding up to its unchanged amount.
TEST_P(VatRowsDemoTest, EveryLetterASaleVoucherItemisesItsVat)
{
    QList<qint64> vouchers;
    db().select(u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                "WHERE c.CBTE_LETRA = 'A' AND d.BZO_ID = 1 ORDER BY c.CBTE_ID"_qs,
                {}, [&](const QSqlQuery& row) { vouchers.append(row.value(0).toLongLong()); });
    ASSERT_GE(vouchers.size(), 10);
    for (const qint64 voucher : vouchers) {
        SCOPED_TRACE(testing::Message() << "voucher " << voucher);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_PIE p ON p.CBTE_ID = c.CBTE_ID "
                              "WHERE c.CBTE_ID = ? AND c.DISCRIMINA_IVA = 'S' AND c.CBTETIPO_ID IN (1, 2, 3) "
                              "AND p.BZO_ID = 17 AND p.MONTO_IMPTO > 0"_qs,
                              {voucher})
                      .toInt(),
                  1);
        try {
            CheckVoucherTotals(db(), voucher);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
    }

    // Running it again on a database that has them changes nothing.
    const int footerRows = db().scalar(u"SELECT COUNT(*) FROM CBTE_PIE"_qs).toInt();
    ItemiseDemoLetterAVat(db());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_PIE"_qs).toInt(), footerRows);

    const DataPacket book = read(u"rdmMDR"_qs, u"prRegVentas"_qs,
                                 {{"FEC_INI", date(2026, 10, 1)}, {"FEC_FIN", date(2026, 11, 30)}, {"PRC_ID", 0}});
    const RecordStore& store = book.levels[0].store;
    const auto text = [&](int row, const char16_t* field) {
        return store.value(RecordStore::RowId(row), store.indexOf(field)).toString();
    };
    const auto amount = [&](int row, const char16_t* field) {
        return store.value(RecordStore::RowId(row), store.indexOf(field)).toCurrency();
    };
    int letterA = 0;
    for (int row = 0; row < store.rowCount(); ++row) {
        if (text(row, u"CBTE_LETRA") != u"A"_qs)
            continue;
        ++letterA;
        SCOPED_TRACE(testing::Message() << "number " << text(row, u"CBTE_NRO").toStdString());
        EXPECT_EQ(text(row, u"IMPUESTO"), u"IVA 21%"_qs);
        EXPECT_EQ(amount(row, u"BASE_IMPONIBLE") + amount(row, u"MONTO_IMPTO"), amount(row, u"IMPORTE"));
        // The authorised electronic invoice A 0008-00000040: 1,500 plus 315.
        if (text(row, u"CBTE_PTOVTA") == u"8"_qs && text(row, u"CBTE_NRO") == u"40"_qs) {
            EXPECT_EQ(amount(row, u"BASE_IMPONIBLE"), Currency::fromInt(1500));
            EXPECT_EQ(amount(row, u"MONTO_IMPTO"), Currency::fromInt(315));
        }
    }
    EXPECT_GE(letterA, 9);

    // The year's VAT books, sales and purchases, each with its 21 % total.
    const DataPacket sales = read(u"rdmMDR"_qs, u"prIvaVentasTot"_qs,
                                  {{"FEC_INI", date(2026, 1, 1)}, {"FEC_FIN", date(2026, 12, 31)}});
    EXPECT_TRUE(ColumnTexts(sales, u"IMPUESTO"_qs).contains(u"IVA 21%"_qs));
    const DataPacket purchases = read(u"rdmMDR"_qs, u"prIvaComprasTot"_qs,
                                      {{"FEC_INI", date(2024, 1, 1)}, {"FEC_FIN", date(2024, 12, 31)}, {"PRC_ID", 0}});
    EXPECT_TRUE(ColumnTexts(purchases, u"IMPUESTO"_qs).contains(u"IVA 21%"_qs));
    EXPECT_FALSE(db().scalar(u"SELECT CAE FROM CBTES WHERE CBTE_PTOVTA = 8 AND CBTE_NRO = 40 AND CBTE_LETRA = 'A'"_qs)
                     .toString()
                     .isEmpty());
}

// What prints at a voucher's foot and what the books read: every demo
// voucher with lines has a footer. Sale vouchers of the other letters pass
// the server's own check (the credit invoice 120: 1,983.47 and 416.53 of
// VAT); a concept voucher's "Total" is its amount.
TEST_P(VatRowsDemoTest, EveryVoucherWithLinesHasItsFooter)
{
    QStringList unfooted;
    db().select(u"SELECT c.CBTEDEF_ID, c.CBTE_NRO FROM CBTES c WHERE EXISTS (SELECT 1 FROM CBTE_DET l WHERE l.CBTE_ID = "
                "c.CBTE_ID) AND NOT EXISTS (SELECT 1 FROM CBTE_PIE p WHERE p.CBTE_ID = c.CBTE_ID) ORDER BY c.CBTE_ID"_qs,
                {}, [&](const QSqlQuery& row) {
                    unfooted.append(row.value(0).toString() + u'/' + row.value(1).toString());
                });
    EXPECT_EQ(unfooted, QStringList());
    QList<qint64> sales;
    db().select(u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.BZO_ID = 1 "
                "AND c.CBTE_LETRA <> 'A' AND c.CBTETIPO_ID IN (1, 2, 3) AND c.CBTE_NRO IN (120, 9101, 9102, 9301, 9303) "
                "ORDER BY c.CBTE_ID"_qs,
                {}, [&](const QSqlQuery& row) { sales.append(row.value(0).toLongLong()); });
    ASSERT_EQ(sales.size(), 5);
    for (const qint64 voucher : sales) {
        SCOPED_TRACE(testing::Message() << "voucher " << voucher);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs, {voucher}).toInt(),
                  1);
        try {
            CheckVoucherTotals(db(), voucher);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
    }
    const auto footer = [&](int number, int order) {
        return db().scalar(u"SELECT p.MONTO_IMPTO FROM CBTE_PIE p JOIN CBTES c ON c.CBTE_ID = p.CBTE_ID "
                           "WHERE c.CBTE_NRO = ? AND p.NRO_ORDEN = ?"_qs,
                           {number, order})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(footer(120, 100), 416.53);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_PIE p ON p.CBTE_ID = c.CBTE_ID AND p.NRO_ORDEN = 0 "
                          "WHERE c.CBTEDEF_ID IN (33, 34) AND p.IMPORTE <> c.IMPORTE"_qs)
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Backends, VatRowsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VatRowsDemoTests

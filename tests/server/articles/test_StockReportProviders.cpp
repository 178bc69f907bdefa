#include "server/articles/StockReportProviders.h"

#include "reports/ReportProvidersTest.h"

namespace StockReportProvidersTests {

using StockReportProvidersTest = ReportProvidersTest;

// The demo's mate: 50 into the central deposit on 2/11, 5 out on 1/12, 20
// into the branch on 20/11.
TEST_P(StockReportProvidersTest, TheStockOfEachArticleAndDepositIsTheSumOfItsMovementsToTheDate)
{
    const int mate = db().scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'MATE01'"_qs).toInt();
    const auto stock = [&](const Variant& day) {
        return read(u"rdmMDR"_qs, u"prStockMov"_qs, {{"FEC_FIN", day}}, {Condition(u"ART_ID"_qs, mate, 1)});
    };
    const DataPacket november = stock(date(2026, 11, 30));
    EXPECT_EQ(ColumnTexts(november, u"CANT"_qs), (QStringList{u"50"_qs, u"20"_qs}));
    EXPECT_EQ(ColumnTexts(stock(date(2026, 12, 31)), u"CANT"_qs), (QStringList{u"45"_qs, u"20"_qs}));
    EXPECT_EQ(rows(stock(date(2026, 11, 1))), 0);
    for (const char* name : {"COD_ART", "DESCRIPCION", "DEP_DSCR", "PR_CTO", "IMP_VALOR"})
        EXPECT_TRUE(fieldNames(november).contains(QString::fromLatin1(name))) << name;
}

// Only movements of vouchers are valued; the goods sold come from the clients' invoices.
TEST_P(StockReportProvidersTest, TheVoucherDatasetsCarryTheColumnsTheReportsFilterBy)
{
    const DataPacket valued = read(u"rdmMDR"_qs, u"prMovStockVal"_qs, {{"CBTE_ID", 0}},
                                   {Condition(u"VW_CBTES.CBTE_EST_ID"_qs, 0, 2),
                                    Condition(u"STOCKMOV.CANT_MOV"_qs, 0, 4),
                                    Condition(u"VW_CBTES.CBTEDEF_ID"_qs, 71, 2)},
                                   {OrderItem(u"VW_CBTES.FEC_EMISION"_qs)});
    // The legalization sheets the demo's notaries bought, and what the demo's
    // stock adjustments and internal delivery notes took out of a deposit.
    EXPECT_EQ(rows(valued), 10);
    for (const char* name : {"CANT_MOV", "COD_ART", "IMP_VALOR", "CBTE_DSCR", "FEC_EMISION"})
        EXPECT_TRUE(fieldNames(valued).contains(QString::fromLatin1(name))) << name;
    const DataPacket sold = read(u"rdmMDR"_qs, u"prVtasMercaderia"_qs,
                                 {{"FEC_INI", date(2026, 1, 1)}, {"FEC_FIN", date(2026, 12, 31)}, {"USR_ID", 0}});
    for (const char* name : {"COD_ART", "DESCRIPCION", "CANT_NETA", "IMPORTE_NETO", "RZ_SOC"})
        EXPECT_TRUE(fieldNames(sold).contains(QString::fromLatin1(name))) << name;
}

// The demo's invoices of December sell phones; one stored without a type of
// its own sells them as well, by its definition's type.
TEST_P(StockReportProvidersTest, AnInvoiceWithoutItsOwnTypeSellsByItsDefinitions)
{
    const auto december = [&] {
        return read(u"rdmMDR"_qs, u"prVtasMercaderia"_qs,
                    {{"FEC_INI", date(2026, 12, 1)}, {"FEC_FIN", date(2026, 12, 31)}, {"USR_ID", 0}});
    };
    const DataPacket typed = december();
    ASSERT_GT(rows(typed), 0);
    db().exec(u"UPDATE CBTES SET CBTETIPO_ID = NULL WHERE CBTEDEF_ID = 1 AND FEC_EMISION = '2026-12-01'"_qs);
    const DataPacket untyped = december();
    EXPECT_EQ(ColumnTexts(untyped, u"CBTE_ID"_qs), ColumnTexts(typed, u"CBTE_ID"_qs));
    EXPECT_EQ(ColumnTexts(untyped, u"CBTETIPO_ID"_qs), ColumnTexts(typed, u"CBTETIPO_ID"_qs));
    EXPECT_EQ(amounts(untyped, u"IMPORTE_NETO"_qs), amounts(typed, u"IMPORTE_NETO"_qs));
}

INSTANTIATE_TEST_SUITE_P(Backends, StockReportProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace StockReportProvidersTests

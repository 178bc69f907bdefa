/*
 * Checks, on each test backend, how many units of one article the stock valuation reports at five
 * dates and what they are worth. The test first adds movements that empty the stock, then reads
 * the provider once per date and compares quantity and value columns. Since the closing movements
 * exist before any read, the earlier dates also show that later movements don't count.
 */
#include "server/articles/StockValuationReportProvider.h"

#include "reports/ReportProvidersTest.h"

namespace StockValuationReportProviderTests {

using StockValuationReportProviderTest = ReportProvidersTest;

// The demo's mate, at its cost of 7182: 50 into the central deposit on
// 2/11, 20 into the branch on 20/11, 5 out on 1/12; here all of it leaves
// on 10/1/2027.
TEST_P(StockValuationReportProviderTest, EachArticleWithStockOnTheDateIsValuedAtWhatItHeld)
{
    const int mate = db().scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'MATE01'"_qs).toInt();
    // One opposite movement per deposit, so each deposit ends at zero and not just the article's
    // total.
    db().exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV) SELECT ART_ID, DEP_ID, '2027-01-10', "
              "-SUM(CANT_MOV) FROM STOCK_MOV WHERE ART_ID = ? GROUP BY ART_ID, DEP_ID"_qs,
              {mate});
    const auto valuation = [&](int year, int month, int day) {
        return read(u"rdmMDR"_qs, u"prStockVal"_qs, {{"CBTE_ID", 0}},
                    {Condition(u"STOCKVAL.SALDO"_qs, 0, 3), Condition(u"STOCKVAL.FECHA"_qs, date(year, month, day), 6),
                     Condition(u"ARTICULOS.ART_ID"_qs, mate, 1)},
                    {OrderItem(u"ARTICULOS.DESCRIPCION"_qs)});
    };
    // Value is units times 7182: 50 + 20 = 70 gives 502740, and 70 - 5 = 65 gives 466830. Empty
    // lists mean no row at all, not a row with zero.
    const struct
    {
        int year, month, day;
        QStringList held, value;
    } cases[] = {
        {2026, 11, 1, {}, {}},
        {2026, 11, 19, {u"50"_qs}, {u"359100.00"_qs}},
        {2026, 11, 30, {u"70"_qs}, {u"502740.00"_qs}},
        {2026, 12, 5, {u"65"_qs}, {u"466830.00"_qs}},
        {2027, 1, 31, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.year).arg(c.month).arg(c.day).toStdString());
        const DataPacket packet = valuation(c.year, c.month, c.day);
        EXPECT_EQ(ColumnTexts(packet, u"SALDO"_qs), c.held);
        EXPECT_EQ(amounts(packet, u"IMP_VALOR"_qs), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StockValuationReportProviderTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace StockValuationReportProviderTests

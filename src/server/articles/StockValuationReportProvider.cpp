/*
 * Builds a read-only dataset that nets each article's stock movements and values the result at the
 * average price of its receipts. The inner query gives every movement a signed quantity plus a
 * receipt quantity and receipt value, and the outer one sums them by article. A date condition
 * acts on the inner rows, before the sums, so balance and average stop at the same day.
 */
#include "server/articles/StockValuationReportProvider.h"

#include "server/ProviderColumns.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"

std::shared_ptr<const ProviderDecl> StockValuationReportProvider()
{
    // Each deposit's side of every movement; a receipt is an entry that is
    // not the arriving side of a transfer, at its line's net price, else the
    // article's cost.
    const QString movements =
        u"(SELECT x.STK_MOV_ID, x.ART_ID, x.FEC_MOV AS FECHA, x.CANT_MOV, "
        "CASE WHEN x.CANT_MOV > 0 AND s.DEP_DST_ID IS NULL THEN x.CANT_MOV ELSE 0 END AS CANT_ING, "
        "CASE WHEN x.CANT_MOV > 0 AND s.DEP_DST_ID IS NULL THEN x.CANT_MOV * COALESCE(d.PR_NETO_DR, a.PR_CTO, 0) "
        "ELSE 0 END AS VAL_ING FROM %1 x JOIN STOCK_MOV s ON s.STK_MOV_ID = x.STK_MOV_ID "
        "JOIN ARTICULOS a ON a.ART_ID = x.ART_ID LEFT JOIN CBTE_DET d ON d.CBTEDET_ID = s.CBTEDET_ID)"_qs.arg(
            StockExistenceRows());
    // Receipts of 10 at 5.00 and 10 at 7.00 give 120 / 20 = 6.00; issuing 8 leaves 12 worth 72.00.
    // Without receipts NULLIF makes the average null instead of dividing by zero, and IMP_VALOR
    // becomes 0.
    const QString averageCost = u"(SUM(STOCKVAL.VAL_ING) / NULLIF(SUM(STOCKVAL.CANT_ING), 0))"_qs;
    return ProviderBuilder(u"prStockVal", Tables::Articulos(), u"ARTICULOS")
        .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_GRP_ID", u"PR_CTO"})
        .join(u"JOIN "_qs + movements + u" STOCKVAL ON STOCKVAL.ART_ID = ARTICULOS.ART_ID"_qs)
        .computed(u"FECHA", u"MAX(STOCKVAL.FECHA)", ftDate)
        .filterOn(u"FECHA", u"STOCKVAL.FECHA")
        .aggregate(u"SALDO", u"SUM(STOCKVAL.CANT_MOV)", ftFloat)
        .filterOn(u"SALDO", u"STOCKVAL.SALDO")
        .aggregate(u"PR_PROM", averageCost, ftBCD)
        .aggregate(u"IMP_VALOR", u"SUM(STOCKVAL.CANT_MOV) * COALESCE("_qs + averageCost + u", 0)"_qs, ftBCD)
        .format(u"PR_PROM", u"#,##0.00")
        .format(u"IMP_VALOR", u"#,##0.00")
        .groupBy(u"ARTICULOS.ART_ID, ARTICULOS.COD_ART, ARTICULOS.DESCRIPCION, ARTICULOS.ART_GRP_ID, ARTICULOS.PR_CTO")
        .readOnly()
        .build();
}

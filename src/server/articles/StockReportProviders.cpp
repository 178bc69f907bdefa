/*
 * Declares the read-only providers behind the stock reports: movements valued at cost, stock at a
 * date and goods sold in a period. valuedMovements and goodsSold both start from a line of a
 * voucher and share voucherColumns, so each must join the voucher as VW_CBTES and its definition
 * as D. stockAtDate has no voucher and sums StockExistenceRows instead.
 */
#include "server/articles/StockReportProviders.h"

#include "server/ProviderColumns.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"
#include "server/vouchers/VoucherTypeOf.h"
#include "server/vouchers/VouchersSchema.h"

namespace StockReportProvidersDetail {

constexpr int GoodsGroup = 2;

// The voucher of a line as VW_CBTES, with its definition as D.
ProviderBuilder& voucherColumns(ProviderBuilder& builder)
{
    return builder.computed(u"CBTE_ID", u"VW_CBTES.CBTE_ID", ftInteger)
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftInteger)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTETIPO_ID", VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs), ftSmallint)
        .computed(u"CBTE_EST_ID", u"VW_CBTES.CBTE_EST_ID", ftSmallint)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"USR_ID", u"VW_CBTES.USR_ID", ftSmallint);
}

std::shared_ptr<const ProviderDecl> valuedMovements()
{
    ProviderBuilder builder(u"prMovStockVal", Tables::StockMov(), u"SM");
    // STOCK_MOV is read directly, so a transfer shows once, in its own deposit and with its
    // negative quantity. The inner joins leave out movements without a voucher line. IMP_VALOR
    // keeps the sign: -3 at a cost of 20 gives -60.
    builder.take({u"STK_MOV_ID", u"ART_ID", u"DEP_ID", u"CBTEDET_ID", u"FEC_MOV", u"NRO_SERIE"})
        // The moved quantity is filtered as STOCKMOV.CANT_MOV.
        .join(u"JOIN STOCK_MOV STOCKMOV ON STOCKMOV.STK_MOV_ID = SM.STK_MOV_ID "
              "JOIN CBTE_DET CBTEDET ON CBTEDET.CBTEDET_ID = SM.CBTEDET_ID "
              "JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = CBTEDET.CBTE_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = SM.ART_ID "
              "LEFT JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = SM.DEP_ID")
        .computed(u"CANT_MOV", u"STOCKMOV.CANT_MOV", ftFloat)
        .computed(u"COD_ART", u"ARTICULOS.COD_ART", ftString, 30)
        .computed(u"DESCRIPCION", u"ARTICULOS.DESCRIPCION", ftString, 100)
        .computed(u"DEP_DSCR", u"DEPOSITOS.DEP_DSCR", ftString, 50)
        .computed(u"PR_CTO", u"ARTICULOS.PR_CTO", ftBCD)
        .computed(u"IMP_VALOR", u"SM.CANT_MOV * ARTICULOS.PR_CTO", ftBCD);
    // A CBTE_ID that is null, 0 or below lists the movements of every voucher.
    return voucherColumns(builder)
        .where(u"COALESCE(CAST(:CBTE_ID AS INTEGER), 0) <= 0 OR VW_CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> stockAtDate()
{
    // Movements after FEC_FIN are dropped before the sum: 5 and -2 up to that date and 4 later
    // give 3. An article and deposit without movements by then have no row, while a pair that adds
    // up to 0 keeps one. The value uses the PR_CTO now stored in the article, not a cost of that
    // date.
    return ProviderBuilder(u"prStockMov", Tables::Articulos(), u"ARTICULOS")
        .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_GRP_ID", u"PR_CTO"})
        .join(u"JOIN (SELECT ART_ID, DEP_ID, SUM(CANT_MOV) AS CANT FROM "_qs + StockExistenceRows()
              + u" x WHERE FEC_MOV <= :FEC_FIN GROUP BY ART_ID, DEP_ID) STK ON STK.ART_ID = ARTICULOS.ART_ID "
                "JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = STK.DEP_ID"_qs)
        .computed(u"DEP_ID", u"DEPOSITOS.DEP_ID", ftSmallint)
        .computed(u"DEP_DSCR", u"DEPOSITOS.DEP_DSCR", ftString, 50)
        .computed(u"CANT", u"STK.CANT", ftFloat)
        .computed(u"IMP_VALOR", u"STK.CANT * ARTICULOS.PR_CTO", ftBCD)
        .keys({u"ART_ID", u"DEP_ID"})
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> goodsSold()
{
    ProviderBuilder builder(u"prVtasMercaderia", Tables::CbteDet(), u"CBTEDET");
    // The type is joined by the VoucherTypeOf expression, so SIGNO matches the CBTETIPO_ID that
    // voucherColumns shows. With a SIGNO of -1, a line of 2 units counts as -2 in CANT_NETA, and
    // its amount is turned the same way; CANT and IMPORTE stay as stored.
    builder.take({u"CBTEDET_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"PR_FINAL", u"IMPORTE"})
        .join(u"JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = CBTEDET.CBTE_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = %1 "
              "JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = CBTEDET.ART_ID "
              "LEFT JOIN CBTE_DATOS CBTE_DATOS ON CBTE_DATOS.CBTE_ID = VW_CBTES.CBTE_ID"_qs.arg(
                  VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs)))
        .computed(u"CANT_NETA", u"CBTEDET.CANT * T.SIGNO", ftFloat)
        .computed(u"IMPORTE_NETO", u"CBTEDET.IMPORTE * T.SIGNO", ftBCD)
        .computed(u"RZ_SOC", u"CBTE_DATOS.RZ_SOC", ftString, 170);
    // Both dates are included, and a USR_ID that is null, 0 or below takes every user. GoodsGroup
    // is made a string because arg with two texts fills %1 and %2 in one call, whereas an int
    // first would make the second argument a field width.
    return voucherColumns(builder)
        .where(u"D.BZO_ID = 1 AND %2 IN (1, 2, 3) AND VW_CBTES.CBTE_EST_ID <> 0 "
               "AND ARTICULOS.ART_GRP_ID = %1 "
               "AND VW_CBTES.FEC_EMISION >= :FEC_INI AND VW_CBTES.FEC_EMISION <= :FEC_FIN "
               "AND (COALESCE(CAST(:USR_ID AS INTEGER), 0) <= 0 OR VW_CBTES.USR_ID = :USR_ID)"_qs.arg(
                   QString::number(GoodsGroup), VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs)))
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"USR_ID", ftSmallint)
        .readOnly()
        .build();
}

} // namespace StockReportProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> StockReportProviders()
{
    using namespace StockReportProvidersDetail;
    return {valuedMovements(), stockAtDate(), goodsSold()};
}

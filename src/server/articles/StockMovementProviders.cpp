#include "server/articles/StockMovementProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"

std::shared_ptr<const ProviderDecl> ArticleDepositsProvider()
{
    using namespace Tables;
    return ProviderBuilder(u"prArtDeposito", Stock(), u"STOCK")
        .take({u"STK_ID", u"DEP_ID"})
        .join(u"JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = STOCK.DEP_ID")
        .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"})
        .computed(u"CANT_STK",
                  u"(SELECT COALESCE(SUM(m.CANT_MOV), 0) FROM STOCK_MOV m WHERE m.ART_ID = STOCK.ART_ID "
                  "AND m.DEP_ID = STOCK.DEP_ID)",
                  ftFloat)
        .take({u"CANT_MIN", u"CANT_MAX", u"CANT_PTO_PED"})
        .where(u"STOCK.ART_ID = :ART_ID")
        .param(u"ART_ID")
        .readOnly()
        .build();
}

// A serial is in stock while its movements in the deposit add up to more
// than nothing; the movement that brought it in last stands for it.
std::shared_ptr<const ProviderDecl> ArticleSerialsProvider()
{
    using namespace Tables;
    return ProviderBuilder(u"prArtSerial", StockMov(), u"STOCKMOV")
        .take({u"STK_MOV_ID", u"FEC_MOV", u"NRO_SERIE", u"DEP_ID", u"CANT_MOV"})
        .join(u"JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = STOCKMOV.DEP_ID")
        .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"})
        .clientOnly(u"SELEC", u"CAST('N' AS VARCHAR(1))", ftString, 1)
        .where(u"STOCKMOV.ART_ID = :ART_ID AND STOCKMOV.NRO_SERIE <> '' "
               "AND STOCKMOV.STK_MOV_ID = (SELECT MAX(e.STK_MOV_ID) FROM STOCK_MOV e WHERE e.ART_ID = STOCKMOV.ART_ID "
               "AND e.DEP_ID = STOCKMOV.DEP_ID AND e.NRO_SERIE = STOCKMOV.NRO_SERIE AND e.CANT_MOV > 0) "
               "AND (SELECT SUM(b.CANT_MOV) FROM STOCK_MOV b WHERE b.ART_ID = STOCKMOV.ART_ID "
               "AND b.DEP_ID = STOCKMOV.DEP_ID AND b.NRO_SERIE = STOCKMOV.NRO_SERIE) > 0")
        .param(u"ART_ID")
        .readOnly()
        .build();
}

// A movement without a voucher (an opening stock) counts as a valid use.
std::shared_ptr<const ProviderDecl> StockMovementsBySerialProvider()
{
    using namespace Tables;
    return ProviderBuilder(u"prStockMovBySerial", StockMov(), u"STOCKMOV")
        .take({u"STK_MOV_ID", u"DEP_ID", u"ART_ID", u"CBTEDET_ID", u"FEC_MOV", u"CANT_MOV", u"NRO_SERIE",
               u"FEC_ALTA", u"USR_ID"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = STOCKMOV.ART_ID "
              "JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = STOCKMOV.DEP_ID "
              "LEFT JOIN CBTE_DET CBTE_DET ON CBTE_DET.CBTEDET_ID = STOCKMOV.CBTEDET_ID "
              "LEFT JOIN CBTES CBTE ON CBTE.CBTE_ID = CBTE_DET.CBTE_ID")
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION"})
        .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"})
        .computed(u"CBTE_ID", u"CBTE_DET.CBTE_ID", ftInteger)
        .computed(u"CBTE_EST_ID", u"COALESCE(CBTE.CBTE_EST_ID, 1)", ftSmallint)
        .readOnly()
        .build();
}

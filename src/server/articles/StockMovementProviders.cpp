#include "server/articles/StockMovementProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"

std::shared_ptr<const ProviderDecl> ArticleDepositsProvider()
{
    using namespace Tables;
    // A deposit the article moved through holds it even without stock
    // parameters there, so a line can take it out of that deposit.
    return ProviderBuilder(u"prArtDeposito", Depositos(), u"DEPOSITOS")
        .join(u"JOIN "_qs + StockPairRows() + u" STOCK ON STOCK.DEP_ID = DEPOSITOS.DEP_ID"_qs)
        .computed(u"STK_ID", u"STOCK.STK_ID", ftInteger)
        .computed(u"DEP_ID", u"STOCK.DEP_ID", ftSmallint)
        .take({u"DEP_DSCR"})
        .computed(u"CANT_STK", DepositStockSql(u"STOCK.ART_ID"_qs, u"STOCK.DEP_ID"_qs), ftFloat)
        .show(Stock(), u"STOCK", {u"CANT_MIN", u"CANT_MAX", u"CANT_PTO_PED"})
        .where(u"STOCK.ART_ID = :ART_ID")
        .param(u"ART_ID")
        .keys({u"DEP_ID"})
        .readOnly()
        .build();
}

// A serial is in stock in a deposit while its movements there add up to
// more than nothing (a transfer counting in both deposits); the entry that
// brought it in last stands for it.
std::shared_ptr<const ProviderDecl> ArticleSerialsProvider()
{
    using namespace Tables;
    const QString rows = StockExistenceRows();
    return ProviderBuilder(u"prArtSerial", Depositos(), u"DEPOSITOS")
        .join(u"JOIN "_qs + rows + u" STOCKMOV ON STOCKMOV.DEP_ID = DEPOSITOS.DEP_ID"_qs)
        .computed(u"STK_MOV_ID", u"STOCKMOV.STK_MOV_ID", ftInteger)
        .computed(u"FEC_MOV", u"STOCKMOV.FEC_MOV", ftDate)
        .computed(u"NRO_SERIE", u"STOCKMOV.NRO_SERIE", ftString, 50)
        .computed(u"DEP_ID", u"STOCKMOV.DEP_ID", ftSmallint)
        .computed(u"CANT_MOV", u"STOCKMOV.CANT_MOV", ftFloat)
        .take({u"DEP_DSCR"})
        .clientOnly(u"SELEC", u"CAST('N' AS VARCHAR(1))", ftString, 1)
        .where(u"STOCKMOV.ART_ID = :ART_ID AND STOCKMOV.NRO_SERIE <> '' "
               "AND STOCKMOV.STK_MOV_ID = (SELECT MAX(e.STK_MOV_ID) FROM "_qs
               + rows
               + u" e WHERE e.ART_ID = STOCKMOV.ART_ID AND e.DEP_ID = STOCKMOV.DEP_ID "
                 "AND e.NRO_SERIE = STOCKMOV.NRO_SERIE AND e.CANT_MOV > 0) AND "_qs
               + DepositStockSql(u"STOCKMOV.ART_ID"_qs, u"STOCKMOV.DEP_ID"_qs,
                                 u"{m}.NRO_SERIE = STOCKMOV.NRO_SERIE"_qs)
               + u" > 0"_qs)
        .param(u"ART_ID")
        .keys({u"STK_MOV_ID", u"DEP_ID"})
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
              "LEFT JOIN CBTES CBTE ON CBTE.CBTE_ID = CBTE_DET.CBTE_ID "
              "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID")
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION"})
        .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"})
        .computed(u"CBTE_ID", u"CBTE_DET.CBTE_ID", ftInteger)
        .computed(u"CBTE_EST_ID", u"COALESCE(CBTE.CBTE_EST_ID, 1)", ftSmallint)
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"DEF.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTEDEF_ID", u"CBTE.CBTEDEF_ID", ftSmallint)
        .sessionUserParam(u"USR_ID", ftSmallint)
        .readOnly()
        .build();
}

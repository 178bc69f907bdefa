/*
 * Declares two read-only article lists for pickers: one row per article, and one row per article
 * of a price list with its stock. Both start from a ProviderBuilder and join the goods table under
 * the alias MERCADERIAS. The price list also joins a sum over the rows of StockExistenceRows,
 * bounded by warehouse and date parameters.
 */
#include "server/articles/ArticlePickerProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/StockExistence.h"
#include "server/articles/ArticlesSchema.h"

namespace ArticlePickerProvidersDetail {

using namespace Tables;

std::shared_ptr<const ProviderDecl> articles()
{
    // Every join is a left join, so an article without category, class, AFIP type or goods row is
    // still listed, with those columns null. ART_ID can serve as the key only while an article has
    // at most one row in MERCADERIA.
    return ProviderBuilder(u"prArtConceptos", Articulos(), u"ARTICULOS")
        .join(u"LEFT JOIN ART_CATEG ART_CATEG ON ART_CATEG.ART_CATEG_ID = ARTICULOS.ART_CATEG_ID "
              "LEFT JOIN ART_CLASIF ART_CLASIF ON ART_CLASIF.ART_CLASIF_ID = ARTICULOS.ART_CLASIF_ID "
              "LEFT JOIN AFIP_ART_TIPO AFIP_ART_TIPO ON AFIP_ART_TIPO.AFIP_ART_TIPO_ID = ARTICULOS.AFIP_ART_TIPO_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = ARTICULOS.ART_ID")
        .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_GRP_ID"})
        .show(ArtCateg(), u"ART_CATEG", {u"ART_CATEG"})
        .take({u"ART_CLASIF_ID"})
        .show(ArtClasif(), u"ART_CLASIF", {u"ART_CLASIF"})
        .show(AfipArtTipo(), u"AFIP_ART_TIPO", {u"AFIP_ART_TIPO"})
        .show(Mercaderia(), u"MERCADERIAS", {u"MERC_ID"})
        .take({u"FEC_BAJA", u"AFIP_ART_TIPO_ID"})
        .show(Mercaderia(), u"MERCADERIAS", {u"STOCK"})
        .param(u"FEC_EMISION", ftDate)
        .label(u"ART_ID", u"Id.")
        .label(u"COD_ART", u"Código")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"ART_CATEG", u"Categoría")
        .label(u"ART_CLASIF", u"Clasificación")
        .label(u"AFIP_ART_TIPO", u"Tipo")
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"COD_ART", u"Código")
        .keys({u"ART_ID"})
        .readOnly()
        .build();
}

// The stock of every article in DEP_ID at FEC_EMISION.
std::shared_ptr<const ProviderDecl> priceListArticles()
{
    // Movements are summed per article before the join; joined one by one they would repeat the
    // price row. The date limit is inclusive: +10 and -3 up to FEC_EMISION and +5 after it give 7.
    // An article with no movement in DEP_ID finds no sum, and COALESCE turns that into 0. In the
    // same way, one without a goods row shows 'N' in MANEJA_STOCK. The text from
    // StockExistenceRows is followed by the alias x, so it must be usable as a table in FROM.
    return ProviderBuilder(u"prLstPrArticulos", LstPrArt(), u"LST_PR_ART")
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = LST_PR_ART.ART_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = LST_PR_ART.ART_ID "
              "LEFT JOIN (SELECT ART_ID, SUM(CANT_MOV) AS CANT FROM "_qs + StockExistenceRows()
              + u" x WHERE DEP_ID = :DEP_ID AND FEC_MOV <= :FEC_EMISION GROUP BY ART_ID) STK "
                "ON STK.ART_ID = LST_PR_ART.ART_ID"_qs)
        .take({u"LST_PR_ART_ID", u"LST_PR_ID", u"ART_ID"})
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION", u"FEC_BAJA"})
        .take({u"PORC_MARGEN", u"PR_NETO", u"PR_FINAL", u"MDA_ID"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .computed(u"CANT_STK", u"COALESCE(STK.CANT, 0)", ftFloat)
        .computed(u"MANEJA_STOCK", u"COALESCE(MERCADERIAS.STOCK, 'N')", ftString, 1)
        .param(u"DEP_ID")
        .param(u"FEC_EMISION", ftDate)
        .label(u"ART_ID", u"Art.Id.")
        .label(u"COD_ART", u"Código")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"CANT_STK", u"Existencia")
        .label(u"MANEJA_STOCK", u"Lleva Stock")
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"COD_ART", u"Código")
        .keys({u"LST_PR_ART_ID"})
        .readOnly()
        .build();
}

} // namespace ArticlePickerProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ArticlePickerProviders()
{
    using namespace ArticlePickerProvidersDetail;
    return {articles(), priceListArticles()};
}

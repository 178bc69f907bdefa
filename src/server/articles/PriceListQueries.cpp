/*
 * Declares two read-only queries over articles: one offers goods to load into a price list, the
 * other shows the articles of one list with their prices, stock and costs. Both start from a base
 * table and reach family and brand by left joins, so an article without them still appears. The
 * alias given to show or used in a computed expression has to be one the join text defines.
 */
#include "server/articles/PriceListQueries.h"

#include "server/ProviderColumns.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"

// PROV_ID is part of the key because ART_ID repeats when several providers sell the article: two
// providers give two rows that differ in PROV_ID. An article without a provider still comes once,
// with PROV_ID null. Only articles of group 2 are offered.
std::shared_ptr<const ProviderDecl> BulkLoadArticlesProvider()
{
    using namespace Tables;
    // An article several providers sell comes once per provider; the list
    // dialog appends each article once.
    return ProviderBuilder(u"prSelecArtFilter", Articulos(), u"ARTICULOS")
        .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"PR_CTO", u"PR_CPRA"})
        .join(u"LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = ARTICULOS.ART_ID "
              "LEFT JOIN MARCAS MARCAS ON MARCAS.MARCA_ID = MERCADERIAS.MARCA_ID "
              "LEFT JOIN ART_PROV ART_PROV ON ART_PROV.ART_ID = ARTICULOS.ART_ID")
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Marcas(), u"MARCAS", {u"MARCA"})
        .computed(u"ART_FLIA_ID", u"ARTICULOS.ART_FLIA_ID", ftInteger)
        .computed(u"MARCA_ID", u"MERCADERIAS.MARCA_ID", ftInteger)
        .computed(u"PROV_ID", u"ART_PROV.PROV_ID", ftInteger)
        .where(u"ARTICULOS.ART_GRP_ID = 2")
        .keys({u"ART_ID", u"PROV_ID"})
        .readOnly()
        .build();
}

// The caller must supply LST_PR_ID, which limits the rows to one list. FEC_BAJA is shown but not
// filtered on, so articles with that date set still come.
std::shared_ptr<const ProviderDecl> PriceListArticlesProvider()
{
    using namespace Tables;
    // Stock is summed per article inside the subquery, before the join, so many movements cannot
    // multiply a price row; an article with none shows 0. Impuestos is the gap between the two
    // stored prices: net 100 and final 121 give 21. PROV_REFERENCIA must yield a single value, so
    // MIN takes the first name in sort order when several providers are marked 'S', and it is null
    // when none is.
    return ProviderBuilder(u"prLstPrArticulos", LstPrArt(), u"LST_PR_ART")
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = LST_PR_ART.ART_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = LST_PR_ART.ART_ID "
              "LEFT JOIN MARCAS MARCAS ON MARCAS.MARCA_ID = MERCADERIAS.MARCA_ID "
              "LEFT JOIN (SELECT ART_ID, SUM(CANT_MOV) AS CANT FROM "_qs + StockExistenceRows()
              + u" x GROUP BY ART_ID) STK ON STK.ART_ID = LST_PR_ART.ART_ID"_qs)
        .take({u"LST_PR_ART_ID", u"LST_PR_ID", u"PR_NETO", u"PR_FINAL", u"MDA_ID", u"ART_ID"})
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION", u"FEC_BAJA"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Marcas(), u"MARCAS", {u"MARCA"})
        .computed(u"CANT_STK", u"COALESCE(STK.CANT, 0)", ftFloat)
        .take({u"PORC_MARGEN"})
        .computed(u"Impuestos", u"LST_PR_ART.PR_FINAL - LST_PR_ART.PR_NETO", ftBCD)
        .show(Articulos(), u"ARTICULOS", {u"PR_CPRA", u"PR_CTO"})
        .computed(u"PROV_REFERENCIA",
                  u"(SELECT MIN(p.RZ_SOC) FROM ART_PROV ap JOIN PROVEEDORES pr ON pr.PROV_ID = ap.PROV_ID "
                  "JOIN PERSONAS p ON p.PER_ID = pr.PER_ID WHERE ap.ART_ID = LST_PR_ART.ART_ID AND ap.PROV_REF = 'S')",
                  ftString, 170)
        .where(u"LST_PR_ART.LST_PR_ID = :LST_PR_ID")
        .param(u"LST_PR_ID")
        .label(u"PR_NETO", u"Precio Neto")
        .label(u"PR_FINAL", u"Precio Final")
        .label(u"COD_ART", u"Código")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"CANT_STK", u"Stock")
        .label(u"PORC_MARGEN", u"Porc. Margen")
        .label(u"PR_CPRA", u"Precio Compra")
        .label(u"PR_CTO", u"Precio Costo")
        .label(u"PROV_REFERENCIA", u"Proveedor de referencia")
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"COD_ART", u"Código")
        .readOnly()
        .build();
}

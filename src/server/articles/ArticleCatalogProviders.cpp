/*
 * Declares the read-only lists behind the article catalogues and the tax and cost pickers. Each
 * function chains a ProviderBuilder from a table and its alias: columns of the table itself,
 * joins, columns of the joined tables, search fields, then build. The two lists of articles share
 * one half-finished builder, to which they add their own filter before building. The SQL fragments
 * name tables by alias, so an alias must match in the builder, the joins, the shown columns and
 * the filters. ArticleCatalogProviders gathers the results into one list.
 */
#include "server/articles/ArticleCatalogProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/fiscal/WithholdingsSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

namespace ArticleCatalogProvidersDetail {

using namespace Tables;

// The article with its category and family names, under the tables' names.
ProviderBuilder articlesBuilder(QStringView name)
{
    // Returned without readOnly() or build(), so each caller can still add its condition and
    // parameters. Conditions must use the alias ARTICULOS given here.
    ProviderBuilder provider(name, Articulos(), u"ARTICULOS");
    // Category and family are left joins, so an article lacking either still appears, with that
    // name null. The class is an inner join: an article whose ART_CLASIF_ID matches no row drops
    // out of both lists.
    provider.take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_GRP_ID", u"ART_CATEG_ID", u"ART_CLASIF_ID",
                   u"ART_FLIA_ID", u"FEC_BAJA", u"ART_DSCR_EDIT"})
        .join(u"LEFT JOIN ART_CATEG ART_CATEG ON ART_CATEG.ART_CATEG_ID = ARTICULOS.ART_CATEG_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "JOIN ART_CLASIF ART_CLASIF ON ART_CLASIF.ART_CLASIF_ID = ARTICULOS.ART_CLASIF_ID")
        .show(ArtCateg(), u"ART_CATEG", {u"ART_CATEG"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(ArtClasif(), u"ART_CLASIF", {u"ART_CLASIF"})
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"COD_ART", u"Código");
    return provider;
}

std::shared_ptr<ProviderDecl> taxes()
{
    // The tax class is required by its inner join, while the AFIP class may be missing and then
    // leaves its columns null. IMPTO_CLASIF is a search field although it belongs to the joined
    // table, so the join cannot go without it.
    return ProviderBuilder(u"prImpuestos", Impuestos(), u"IMPUESTOS")
        .take({u"IMPTO_ID", u"IMPUESTO", u"IMPTOCLASIF_ID", u"ALICUOTA", u"MONTO_IMPTO"})
        .join(u"JOIN IMPTO_CLASIF IMPTO_CLASIF ON IMPTO_CLASIF.IMPTOCLASIF_ID = IMPUESTOS.IMPTOCLASIF_ID "
              "LEFT JOIN AFIP_IMPTO_CLASIF AFIP_IMPTO_CLASIF "
              "ON AFIP_IMPTO_CLASIF.AFIP_IMPTOCLASIF_ID = IMPUESTOS.AFIP_IMPTOCLASIF_ID")
        .show(ImptoClasif(), u"IMPTO_CLASIF", {u"PARENT_ID", u"IMPTO_CLASIF", u"AFIP_IMPTO_ID"})
        .show(AfipImptoClasif(), u"AFIP_IMPTO_CLASIF", {u"AFIP_IMPTO_CLASIF", u"AFIP_PARENT_ID"})
        .take({u"AFIP_IMPTOCLASIF_ID"})
        .searchable(u"IMPUESTO", u"Impuesto")
        .searchable(u"IMPTO_CLASIF", u"Clasificación")
        .format(u"ALICUOTA", u"#,##0.00")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> costs()
{
    return ProviderBuilder(u"prCostos", Costos(), u"COSTOS")
        .takeAll()
        .searchable(u"COSTO_DSCR", u"Descripción")
        .searchable(u"COD_COSTO", u"Código")
        .readOnly()
        .build();
}

// Plain articles: the goods are their own catalogue.
std::shared_ptr<ProviderDecl> plainArticles()
{
    // The group is fixed in the SQL, so this list takes no parameter, unlike the next one.
    return articlesBuilder(u"prArticulos").where(u"ARTICULOS.ART_GRP_ID = 2").readOnly().build();
}

std::shared_ptr<ProviderDecl> conceptsOfGroup()
{
    // A null ART_GRP_ID makes the column compare with itself, which lets through the articles of
    // every group; a value of 3 keeps only group 3. An article whose own group is null never
    // passes, since NULL = NULL is not true in SQL.
    return articlesBuilder(u"prArtCptos")
        .where(u"ARTICULOS.ART_GRP_ID = COALESCE(:ART_GRP_ID, ARTICULOS.ART_GRP_ID)")
        .param(u"ART_GRP_ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> goods()
{
    // The alias is MERCADERIAS, in the plural, and the joins and the subquery below refer to the
    // goods by it.
    ProviderBuilder provider(u"prMercaderias", Mercaderia(), u"MERCADERIAS");
    // Goods need their article and its profile, both inner joins; family, category, brand, country
    // and AFIP type may be missing. ProvReferencia is a subquery rather than a join so that
    // several reference providers cannot repeat the goods row: MIN reduces them to one id as text,
    // and gives null when no provider has PROV_REF = 'S'. The cast to 20 characters matches the
    // size declared for the column.
    provider.take({u"MERC_ID", u"ART_ID", u"STOCK", u"SERIAL", u"SERIAL_MULTISELECT", u"SERIAL_AUTO_CONCAT",
                   u"ART_PR_EDIT", u"GTIA_TIEMPO"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = MERCADERIAS.ART_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN ART_CATEG ART_CATEG ON ART_CATEG.ART_CATEG_ID = ARTICULOS.ART_CATEG_ID "
              "JOIN PERFILES PERFILES ON PERFILES.PERFIL_ID = ARTICULOS.PERFIL_ID "
              "LEFT JOIN MARCAS MARCAS ON MARCAS.MARCA_ID = MERCADERIAS.MARCA_ID "
              "LEFT JOIN PAISES PAISES ON PAISES.PAIS_ID = MERCADERIAS.PAIS_ORIG_ID "
              "LEFT JOIN AFIP_ART_TIPO AFIP_ART_TIPO ON AFIP_ART_TIPO.AFIP_ART_TIPO_ID = ARTICULOS.AFIP_ART_TIPO_ID")
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION", u"FEC_BAJA", u"ART_DSCR_EDIT"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Perfiles(), u"PERFILES", {u"PERFIL"})
        .show(Marcas(), u"MARCAS", {u"MARCA"})
        .show(Paises(), u"PAISES", {u"PAIS"})
        .show(ArtCateg(), u"ART_CATEG", {u"ART_CATEG"})
        .show(AfipArtTipo(), u"AFIP_ART_TIPO", {u"AFIP_ART_TIPO"})
        .computed(u"ProvReferencia",
                  u"(SELECT MIN(CAST(ART_PROV.PROV_ID AS VARCHAR(20))) FROM ART_PROV "
                  "WHERE ART_PROV.ART_ID = MERCADERIAS.ART_ID AND ART_PROV.PROV_REF = 'S')",
                  ftString, 20)
        .searchable(u"DESCRIPCION", u"Descripción")
        .searchable(u"COD_ART", u"Código");
    return provider.readOnly().build();
}

std::shared_ptr<ProviderDecl> brands()
{
    return ProviderBuilder(u"prMarcas", Marcas(), u"MARCAS")
        .takeAll()
        .searchable(u"MARCA", u"Marca")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> categories()
{
    // Categories and families declare no search field, unlike brands.
    return ProviderBuilder(u"prArtCategs", ArtCateg(), u"ART_CATEG").takeAll().readOnly().build();
}

std::shared_ptr<ProviderDecl> families()
{
    return ProviderBuilder(u"prArtFlias", ArtFlias(), u"ART_FLIAS").takeAll().readOnly().build();
}

} // namespace ArticleCatalogProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ArticleCatalogProviders()
{
    using namespace ArticleCatalogProvidersDetail;
    // The functions hand over modifiable declarations, and the conversion to const happens here,
    // so callers cannot alter them through this list.
    return {taxes(), costs(), plainArticles(), conceptsOfGroup(), goods(), brands(), categories(), families()};
}

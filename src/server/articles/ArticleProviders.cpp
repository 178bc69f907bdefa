/*
 * Builds the declarations through which clients read and save articles and what hangs on them:
 * prices, provider articles, goods, taxes, stock, withholding scales and pictures. Small builders
 * give a whole table, one record by its key or a read-only list, and the larger functions add
 * joins, details and the hooks that run on a save. A row's hook runs before that row is written
 * and may change its values, delete dependent rows or raise an Exception; the after-apply hooks
 * run once the rows are in. The hooks keep no state of their own and work on the row, its database
 * and the save's companions. The same provider name can stand in more than one exported list with
 * another shape: prArticulo is an editable record in one and a read-only row per deposit in
 * another.
 */
#include "server/articles/ArticleProviders.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingListProviders.h"
#include "server/accounting/AccountingRules.h"
#include "server/articles/ArticlePrices.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/StockExistence.h"
#include "server/articles/PriceListQueries.h"
#include "server/articles/PriceRules.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/fiscal/TaxRules.h"
#include "server/fiscal/WithholdingScaleRules.h"
#include "server/persons/PersonCatalogsSchema.h"

namespace ArticleProvidersDetail {

using namespace Tables;

// Every column of table, read under the table's own name.
ProviderBuilder wholeTable(QStringView name, const TableDecl& table)
{
    ProviderBuilder provider(name, table, table.name);
    // The columns come from the table's declaration, so a column added to the TableDecl reaches
    // every provider built on this one without a change here.
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    return provider;
}

// One record of table by its key, given as the parameter of the key's name.
ProviderBuilder recordBuilderByKey(QStringView name, const TableDecl& table)
{
    const QString& key = table.keyColumn().name;
    ProviderBuilder provider = wholeTable(name, table);
    // For a table T with key K this gives "T.K = :K". The table name in front is needed because
    // callers may add joins whose tables have a column of the same name.
    provider.where(table.name + u'.' + key + u" = :"_qs + key).param(key);
    return provider;
}

// The finished form of recordBuilderByKey. A provider that needs labels or hooks starts from the
// builder instead, as prRetTipo does.
std::shared_ptr<ProviderDecl> recordByKey(QStringView name, const TableDecl& table)
{
    return recordBuilderByKey(name, table).build();
}

// There is no condition and no parameter, so a client that opens it can read the whole table. It
// suits short catalogs; anything that grows needs a builder with a where.
std::shared_ptr<ProviderDecl> lookupList(QStringView name, const TableDecl& table)
{
    return wholeTable(name, table).readOnly().build();
}

// The statement must have exactly one placeholder, since the key, read as an integer, is the only
// value bound. Deletes that also need the business object call exec directly.
void deleteWhere(Database& database, const QString& sql, const Variant& key)
{
    database.exec(sql, {key.toInt()});
}

// FEC_ALTA is when the server first wrote the row; the client never changes it.
void stampCreation(ApplyRow& row)
{
    // On an insert the server's clock replaces whatever date the client sent. On a change the old
    // value is put back, or null when the old values do not carry one, so an edited date never
    // gets through. Deletes are left alone.
    if (row.kind == ApplyKind::Insert)
        row.values.insert(u"FEC_ALTA"_qs, Variant(TDateTime::now()));
    else if (row.kind == ApplyKind::Modify)
        row.values.insert(u"FEC_ALTA"_qs, row.oldValues.value(u"FEC_ALTA"_qs, Variant::null()));
}

// An article goes with its own parts; its stock history stays, so an article
// that moved stock is refused (it can be withdrawn with FEC_BAJA instead).
void beforeArticleUpdate(ApplyRow& row)
{
    // The date is settled first, for inserts and changes alike; the rest of the hook splits by
    // kind, with the cost carried only on a change and the clean-up done only on a delete.
    stampCreation(row);
    if (row.kind == ApplyKind::Modify && row.current(u"UPD_LST_PRC"_qs).toString() == u"S") {
        // A cost that did not move leaves the lists' net prices as they were typed.
        const int artId = row.current(u"ART_ID"_qs).toInt();
        // The comparison works only because this hook runs before the article row is written:
        // afterwards the stored cost would equal the sent one and nothing would be carried. With
        // 100 stored, a sent 100 leaves the lists alone and a sent 120 carries 120 to them. An
        // empty cost carries nothing. Taxes changed in the same save are not written yet at this
        // point, which is why repriceSavedArticles computes the final prices again afterwards.
        const Variant cost = row.current(u"PR_CTO"_qs);
        if (!cost.isEmptyOrNull() && cost.toCurrency() != StoredArticleCost(row.database, artId))
            CarryCostToPriceLists(row.database, artId, cost.toCurrency());
    }
    // Everything below belongs to deleting an article, and all of it happens before the ARTICULOS
    // row itself goes.
    if (row.kind != ApplyKind::Delete)
        return;
    const Variant article = row.oldValues.value(u"ART_ID"_qs);
    Database& database = row.database;
    // This check comes before the first DELETE, so a refused article keeps all its parts. A single
    // movement is enough to refuse it.
    if (database.scalar(u"SELECT COUNT(*) FROM STOCK_MOV WHERE ART_ID = ?"_qs, {article.toInt()}).toInt() > 0)
        throw Exception(u"El artículo tiene movimientos de stock y no se puede eliminar; puede darlo de baja."_qs);
    deleteWhere(database, u"DELETE FROM ART_IMPTO WHERE ART_ID = ?"_qs, article);
    // These rows are found through ART_PROV, so they must go before it. With ART_PROV emptied
    // first, the subquery would find no keys and the discount rows would stay behind without a
    // parent.
    deleteWhere(database,
                u"DELETE FROM ART_PROV_DTO_RGO WHERE ART_PROV_ID IN (SELECT ART_PROV_ID FROM ART_PROV WHERE ART_ID = ?)"_qs,
                article);
    deleteWhere(database, u"DELETE FROM ART_PROV WHERE ART_ID = ?"_qs, article);
    // This covers the article's rows in every price list, the base one included.
    deleteWhere(database, u"DELETE FROM LST_PR_ART WHERE ART_ID = ?"_qs, article);
    deleteWhere(database, u"DELETE FROM ART_COSTOS WHERE ART_ID = ?"_qs, article);
    // STOCK holds the article's settings per deposit, such as its minimum and maximum, and not its
    // history, so it can go once STOCK_MOV is known to have no rows for the article.
    deleteWhere(database, u"DELETE FROM STOCK WHERE ART_ID = ?"_qs, article);
    // The order matters here as it does for ART_PROV: the codes are reached through MERCADERIA and
    // must be deleted while its rows still exist.
    deleteWhere(database,
                u"DELETE FROM MERC_CODIGOS WHERE MERC_ID IN (SELECT MERC_ID FROM MERCADERIA WHERE ART_ID = ?)"_qs,
                article);
    deleteWhere(database, u"DELETE FROM MERCADERIA WHERE ART_ID = ?"_qs, article);
    // CBL_BZO and IMAGES serve several kinds of business object, and ID is only unique within one
    // kind. Without the BZO_ID condition, deleting article 12 would also take the rows of any
    // other object whose ID is 12.
    database.exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = ? AND ID = ?"_qs, {ArticleBusinessObject, article.toInt()});
    database.exec(u"DELETE FROM IMAGES WHERE BZO_ID = ? AND ID = ?"_qs, {ArticleBusinessObject, article.toInt()});
}

// The articles a save wrote, with the keys the database gave new ones.
QList<int> savedArticles(const ApplyCompanions& companions)
{
    QList<int> ids;
    // The front level of the delta is the article level; the detail levels do not matter here,
    // because repricing needs only the article's key.
    const PacketLevel& level = companions.delta.levels.front();
    // The index is negative when the delta carries no ART_ID column; the loop then starts each row
    // from 0 and relies on the applied values alone.
    const int key = level.store.indexOf(u"ART_ID");
    for (int r = 0; r < level.store.rowCount(); ++r) {
        // rsDetailUpdates is a flag added to the row's state, so it is masked out before
        // comparing; a deleted row that also carries the flag would otherwise not be recognised as
        // deleted.
        const quint8 state = quint8(level.rowStates[size_t(r)] & ~rsDetailUpdates);
        if (state == rsDeleted)
            continue;
        // This is the key as the client sent it, which for a new article may be a temporary one. 0
        // stands for no key.
        int id = key < 0 || level.store.isNull(RecordStore::RowId(r), key)
                     ? 0
                     : level.store.value(RecordStore::RowId(r), key).toInt();
        // A key given by the database replaces the sent one, matched by level 0 and the row's
        // position. A new article sent as -1 in row 2, for which the outcome reports ART_ID 57 at
        // ordinal 2, ends up as 57.
        for (const AppliedRowValues& applied : companions.outcome.changedValues)
            if (applied.level == 0 && applied.ordinal == r)
                for (const auto& [name, value] : applied.values)
                    if (name == u"ART_ID")
                        id = value.toInt();
        // Zero and negative keys are dropped, since no stored article answers to them, and an
        // article that appears in more than one row is listed once, so it is repriced once.
        if (id > 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// Once the article's own tax rows are written, every list's final price
// follows them from its net price, in the same save.
void repriceSavedArticles(ApplyCompanions& companions)
{
    // This runs for each article the save inserted or changed, whether or not its cost or taxes
    // moved. It covers the base list too, so the final price the client sent for that row gives
    // way to the one computed from its net price and stored taxes.
    for (const int artId : savedArticles(companions))
        RepriceArticleFinals(companions.database, artId);
}

// A list price the clerk left empty is 0, as the dialogs show it.
void zeroEmptyPrices(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    // Only an empty or null value is replaced; a typed 0 or any other price stays as sent. The
    // zero is put into the row's new values, so it is what gets written and what a rule called
    // afterwards reads.
    for (const QString& name : {u"PORC_MARGEN"_qs, u"PR_NETO"_qs, u"PR_FINAL"_qs})
        if (row.values.value(name).isEmptyOrNull())
            row.values.insert(name, Variant(Currency()));
}

// Deleting a master row takes its nested rows with it.
std::function<void(ApplyRow&)> deletingChildren(QString childTable, QString key)
{
    // The names are captured by value because the returned function is kept in the provider and
    // outlives this call; references would dangle.
    return [childTable, key](ApplyRow& row) {
        // Table and column names cannot be bound as parameters, so they are pasted into the
        // statement and callers must pass fixed names. The key's value is bound, and comes from
        // the old values. The children go before the master row, which a foreign key between them
        // would require.
        if (row.kind == ApplyKind::Delete)
            row.database.exec(u"DELETE FROM %1 WHERE %2 = ?"_qs.arg(childTable, key),
                              {row.oldValues.value(key).toInt()});
    };
}

// A provider article keeps its code unique for its provider and takes its cascade along when deleted.
std::function<void(ApplyRow&)> providerArticleRules()
{
    // The cascade function is made once and kept in the closure. The code rule runs before it, so
    // a row that rule refuses with an exception has lost nothing yet.
    return [cascade = deletingChildren(u"ART_PROV_DTO_RGO"_qs, u"ART_PROV_ID"_qs)](ApplyRow& row) {
        PriceRules::ProviderCode(row);
        cascade(row);
    };
}

// The taxes of an article with their names, rates and profile.
ProviderBuilder artImptoBuilder(QStringView name)
{
    ProviderBuilder provider(name, ArtImpto(), u"ART_IMPTO");
    // Both joins are inner, so a tax row shows only when its tax and its profile exist. Only the
    // ART_IMPTO columns given to take belong to the row; what show adds is there to be read.
    provider.take({u"ART_IMPTO_ID", u"ART_ID", u"IMPTO_ID"})
        .join(u"JOIN IMPUESTOS IMPUESTOS ON IMPUESTOS.IMPTO_ID = ART_IMPTO.IMPTO_ID "
              "JOIN PERFILES PERFILES ON PERFILES.PERFIL_ID = ART_IMPTO.PERFIL_ID")
        .show(Impuestos(), u"IMPUESTOS", {u"IMPUESTO", u"ALICUOTA", u"MONTO_IMPTO", u"IMPTOCLASIF_ID"})
        .take({u"PERFIL_ID"})
        .show(Perfiles(), u"PERFILES", {u"PERFIL"});
    return provider;
}

// The providers of an article, with each provider's code and names.
ProviderBuilder artProvOfArticleBuilder()
{
    ProviderBuilder provider(u"qrArt_Prov", ArtProv(), u"ART_PROV");
    // PR_LISTA, PORC_DTO_RGO and PR_CPRA are not part of this view. They travel with
    // providerArticlesBuilder, which lists the same table from the provider's side.
    provider.take({u"ART_PROV_ID", u"ART_ID", u"PROV_ID", u"COD_ART_PROV", u"U_MED_CPRA_ID", u"MDA_CPRA_ID"});
    // RZ_SOC is not a column of the provider: it is read from the person row that PROVEEDORES
    // points to with PER_ID.
    provider.computed(u"COD_PROV", u"PROVEEDORES.COD_PROV", ftString, 20)
        .computed(u"RZ_SOC", u"PROV_PER.RZ_SOC", ftString, 170)
        .computed(u"NOM_FANTASIA", u"PROVEEDORES.NOM_FANTASIA", ftString, 170);
    // Left joins keep the row in the list when its currency or unit is not set; the shown names
    // are then null.
    provider
        .join(u"LEFT JOIN PROVEEDORES PROVEEDORES ON PROVEEDORES.PROV_ID = ART_PROV.PROV_ID "
              "LEFT JOIN PERSONAS PROV_PER ON PROV_PER.PER_ID = PROVEEDORES.PER_ID "
              "LEFT JOIN MONEDAS MONEDAS ON MONEDAS.MDA_ID = ART_PROV.MDA_CPRA_ID "
              "LEFT JOIN U_MEDIDAS U_MEDIDAS ON U_MEDIDAS.U_MED_ID = ART_PROV.U_MED_CPRA_ID")
        .show(Monedas(), u"MONEDAS", {u"MONEDA"})
        .show(UMedidas(), u"U_MEDIDAS", {u"U_MED_NOMBRE"})
        .take({u"PROV_REF", u"UPD_PRECIO"})
        .beforeUpdateRecord(providerArticleRules());
    return provider;
}

// The article's row of the base list is always of list 1, whatever the client sent.
std::shared_ptr<ProviderDecl> basePriceProvider()
{
    return ProviderBuilder(u"qrArt_LstPrBase", LstPrArt(), u"LST_PR_ART")
        .take({u"LST_PR_ART_ID", u"LST_PR_ID", u"ART_ID", u"PORC_MARGEN", u"PR_NETO", u"PR_FINAL", u"MDA_ID"})
        .where(u"LST_PR_ART.LST_PR_ID = %1"_qs.arg(BaseLstPrId))
        .beforeUpdateRecord([](ApplyRow& row) {
            // Empty prices become 0 first, the same treatment the rows of other lists get in
            // listArticlesProvider.
            zeroEmptyPrices(row);
            // This is the write side of the condition above. Without it a row sent with list 5
            // would be stored in list 5 and disappear from this detail, which reads the base list
            // only. A delete writes no values, so it needs none.
            if (row.kind != ApplyKind::Delete)
                row.values.insert(u"LST_PR_ID"_qs, BaseLstPrId);
        })
        .build();
}

// The cost lines of an article, each as a percentage or amount with its COSTOS description. The
// inner join leaves out a line whose COSTO_ID has no match.
std::shared_ptr<ProviderDecl> articleCostsProvider()
{
    return ProviderBuilder(u"qrArt_Costos", ArtCostos(), u"ART_COSTOS")
        .take({u"ART_CTO_ID", u"ART_ID", u"PORC_CTO", u"IMP_CTO", u"COSTO_ID"})
        .join(u"JOIN COSTOS COSTOS ON COSTOS.COSTO_ID = ART_COSTOS.COSTO_ID")
        .show(Costos(), u"COSTOS", {u"COSTO_DSCR"})
        .build();
}

// The ledger assignments of the article (business object 3, ID the article),
// with the texts its tab shows, kept by the assignments' own rules.
std::shared_ptr<ProviderDecl> articleLedgerProvider()
{
    return AssignmentsBuilder(u"qrArt_CblBzo")
        .where(u"CBL_BZO.BZO_ID = %1"_qs.arg(ArticleBusinessObject))
        .beforeUpdateRecord([](ApplyRow& row) {
            // A delete writes nothing, so neither the fixed business object nor the assignment
            // rule applies to it.
            if (row.kind == ApplyKind::Delete)
                return;
            // The business object is set before the rule runs, so the rule sees the row as it will
            // be stored. The article's own key arrives through the detail link in articleProvider,
            // which ties ART_ID to ID here.
            row.values.insert(u"BZO_ID"_qs, ArticleBusinessObject);
            AccountingRules::Assignment(row);
        })
        .build();
}

// UPD_LST_PRC travels with the article: "S" carries its new cost into its
// rows of the other price lists; it is not stored.
std::shared_ptr<ProviderDecl> articleProvider()
{
    // The article is saved with five details, each tied to its ART_ID; the ledger detail is tied
    // through its ID column instead. UPD_LST_PRC reads as "N", so a client that leaves it
    // untouched carries no cost to the lists. The two hooks stand on either side of the writing:
    // beforeArticleUpdate needs the old cost still stored, and repriceSavedArticles needs the new
    // tax rows already stored.
    return ProviderBuilder(u"prArticulo", Articulos(), u"ARTICULOS")
        .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"DSCR_FULL", u"ART_GRP_ID", u"ART_CATEG_ID", u"ART_CLASIF_ID",
               u"ART_FLIA_ID", u"U_MED_VTA_ID", u"PERFIL_ID", u"MDA_CTO_ID", u"PR_CPRA", u"PR_CTO", u"FEC_BAJA",
               u"AFIP_ART_TIPO_ID", u"ART_DSCR_EDIT", u"FEC_ALTA"})
        .clientOnly(u"UPD_LST_PRC", u"CAST('N' AS VARCHAR(1))", ftString, 1)
        // A code taken already is refused naming the box the clerk typed it in.
        .label(u"COD_ART", u"Código")
        .where(u"ARTICULOS.ART_ID = :ART_ID")
        .param(u"ART_ID")
        .detail(u"qrArtImpto", artImptoBuilder(u"qrArtImpto").build(), {u"ART_ID"}, {u"ART_ID"})
        .detail(u"qrArt_Prov", artProvOfArticleBuilder().build(), {u"ART_ID"}, {u"ART_ID"})
        .detail(u"qrArt_LstPrBase", basePriceProvider(), {u"ART_ID"}, {u"ART_ID"})
        .detail(u"qrArt_Costos", articleCostsProvider(), {u"ART_ID"}, {u"ART_ID"})
        .detail(u"qrArt_CblBzo", articleLedgerProvider(), {u"ART_ID"}, {u"ID"})
        .beforeUpdateRecord(beforeArticleUpdate)
        .afterApply(repriceSavedArticles)
        .build();
}

// A provider's articles with the article's data to show.
ProviderBuilder providerArticlesBuilder(QStringView name)
{
    ProviderBuilder provider(name, ArtProv(), u"ART_PROV");
    // Family, brand, currency and unit are optional, so they come by left joins. The goods row is
    // matched by article alone: the list shows one line per provider article as long as an article
    // has at most one row in MERCADERIA, and a second one would repeat the line.
    provider
        .take({u"ART_PROV_ID", u"ART_ID", u"PROV_ID", u"U_MED_CPRA_ID", u"MDA_CPRA_ID", u"COD_ART_PROV", u"PR_LISTA",
               u"PORC_DTO_RGO", u"PR_CPRA", u"PROV_REF", u"UPD_PRECIO"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = ART_PROV.ART_ID "
              "LEFT JOIN MONEDAS MONEDAS ON MONEDAS.MDA_ID = ART_PROV.MDA_CPRA_ID "
              "LEFT JOIN U_MEDIDAS U_MEDIDAS ON U_MEDIDAS.U_MED_ID = ART_PROV.U_MED_CPRA_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = ART_PROV.ART_ID "
              "LEFT JOIN MARCAS MARCAS ON MARCAS.MARCA_ID = MERCADERIAS.MARCA_ID")
        .show(Articulos(), u"ARTICULOS", {u"COD_ART"})
        .show(Monedas(), u"MONEDAS", {u"MONEDA"})
        .show(UMedidas(), u"U_MEDIDAS", {u"U_MED_SIMBOLO", u"U_MED_NOMBRE"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Marcas(), u"MARCAS", {u"MARCA"})
        .show(Articulos(), u"ARTICULOS", {u"DESCRIPCION", u"FEC_BAJA"})
        .where(u"ART_PROV.PROV_ID = :PROV_ID")
        .param(u"PROV_ID");
    return provider;
}

std::shared_ptr<ProviderDecl> providerArticlesProvider()
{
    // The discount and surcharge steps of a provider article, in the order NRO_ORDEN gives. Each
    // sent step passes its own rule; when the whole provider article is deleted,
    // providerArticleRules removes the steps.
    const auto cascade = ProviderBuilder(u"qrArtProvDtoRgo", ArtProvDtoRgo(), u"ART_PROV_DTO_RGO")
                             .take({u"ART_PROV_DR_ID", u"ART_PROV_ID", u"PORC_DTORGO", u"NRO_ORDEN"})
                             .beforeUpdateRecord(PriceRules::CascadeStep)
                             .build();
    // The same builder serves the read-only prArtProv of ArticleSingleObjectProviders, so a change
    // to its columns or joins shows in both.
    return providerArticlesBuilder(u"prArtProv")
        .detail(u"qrArtProvDtoRgo", cascade, {u"ART_PROV_ID"}, {u"ART_PROV_ID"})
        .beforeUpdateRecord(providerArticleRules())
        .build();
}

std::shared_ptr<ProviderDecl> providerArticlesToPickProvider()
{
    // Withdrawn articles are not filtered out; FEC_BAJA comes with each row so the caller can tell
    // them apart. MERC_ID is null for an article without a goods row.
    return ProviderBuilder(u"prArtProvSelect", ArtProv(), u"ART_PROV")
        .take({u"ART_PROV_ID", u"ART_ID", u"PROV_ID", u"COD_ART_PROV"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = ART_PROV.ART_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = ART_PROV.ART_ID")
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION", u"FEC_BAJA"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Mercaderia(), u"MERCADERIAS", {u"MERC_ID"})
        .take({u"PROV_REF", u"UPD_PRECIO"})
        .where(u"ART_PROV.PROV_ID = :PROV_ID")
        .param(u"PROV_ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> goodsProvider()
{
    // The inner join means a code shows only with a valid type, so MERC_COD_TIPO_ID has to be
    // filled for a saved code to come back on the next read.
    const auto codes = ProviderBuilder(u"qrMercCodigos", MercCodigos(), u"MERC_CODIGOS")
                           .take({u"MERC_COD_ID", u"MERC_ID", u"CODIGO", u"MERC_COD_TIPO_ID"})
                           .join(u"JOIN MERC_COD_TIPO MERC_COD_TIPO "
                                 "ON MERC_COD_TIPO.MERC_COD_TIPO_ID = MERC_CODIGOS.MERC_COD_TIPO_ID")
                           .show(MercCodTipo(), u"MERC_COD_TIPO", {u"TIPO_CODIGO"})
                           .build();
    // Deleting the goods row removes its codes first. Deleting the whole article does not pass
    // through here, which is why beforeArticleUpdate deletes both tables itself.
    return wholeTable(u"prMercaderia", Mercaderia())
        .where(u"MERCADERIA.MERC_ID = :MERC_ID")
        .param(u"MERC_ID")
        .detail(u"qrMercCodigos", codes, {u"MERC_ID"}, {u"MERC_ID"})
        .beforeUpdateRecord(deletingChildren(u"MERC_CODIGOS"_qs, u"MERC_ID"_qs))
        .build();
}

// One function gives two shapes. With byParameter it is a single tax, editable and checked by
// TaxRules::RateOrAmount; without it, all the taxes, read-only. The class name is joined in both.
std::shared_ptr<ProviderDecl> taxProvider(QStringView name, bool byParameter)
{
    ProviderBuilder provider = wholeTable(name, Impuestos());
    provider.label(u"IMPUESTO", u"Impuesto");
    provider.join(u"JOIN IMPTO_CLASIF IMPTO_CLASIF ON IMPTO_CLASIF.IMPTOCLASIF_ID = IMPUESTOS.IMPTOCLASIF_ID")
        .show(ImptoClasif(), u"IMPTO_CLASIF", {u"IMPTO_CLASIF"});
    if (byParameter)
        return provider.where(u"IMPUESTOS.IMPTO_ID = :IMPTO_ID")
            .param(u"IMPTO_ID")
            .beforeUpdateRecord(TaxRules::RateOrAmount)
            .build();
    return provider.readOnly().build();
}

// A list's articles with what the list dialog shows of each.
std::shared_ptr<ProviderDecl> listArticlesProvider()
{
    // The article and the currency must exist for a row to show, while family, goods and brand may
    // be missing. PR_CTO comes from the article and is there to be read next to the margin.
    return ProviderBuilder(u"qrLstPrecioArt", LstPrArt(), u"LST_PR_ART")
        .take({u"LST_PR_ART_ID", u"LST_PR_ID", u"ART_ID", u"PORC_MARGEN", u"PR_NETO", u"PR_FINAL", u"MDA_ID",
               u"FEC_INI", u"FEC_FIN"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = LST_PR_ART.ART_ID "
              "JOIN MONEDAS MONEDAS ON MONEDAS.MDA_ID = LST_PR_ART.MDA_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = LST_PR_ART.ART_ID "
              "LEFT JOIN MARCAS MARCAS ON MARCAS.MARCA_ID = MERCADERIAS.MARCA_ID")
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Marcas(), u"MARCAS", {u"MARCA"})
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION"})
        .show(Monedas(), u"MONEDAS", {u"MONEDA"})
        .show(Articulos(), u"ARTICULOS", {u"PR_CTO"})
        .beforeUpdateRecord([](ApplyRow& row) {
            // The zeros go in before PriceRules::ListArticle, so that rule works on prices that
            // are never empty.
            zeroEmptyPrices(row);
            PriceRules::ListArticle(row);
        })
        .build();
}

// The base list is kept: the articles' base prices hang on it.
void beforePriceListUpdate(ApplyRow& row)
{
    if (row.kind != ApplyKind::Delete)
        return;
    const int list = row.oldValues.value(u"LST_PR_ID"_qs).toInt();
    if (list == BaseLstPrId)
        throw Exception(u"La Lista Base no se puede eliminar."_qs);
    // Reached only once the list is known not to be the base one. Its article rows go before the
    // list row that they point to.
    row.database.exec(u"DELETE FROM LST_PR_ART WHERE LST_PR_ID = ?"_qs, {list});
}

std::shared_ptr<ProviderDecl> priceListProvider()
{
    // The nested rows keep their own hook, so prices typed in the list dialog pass through
    // listArticlesProvider's rules and not through beforePriceListUpdate.
    return wholeTable(u"prLstPrecio", LstPrecios())
        .where(u"LST_PRECIOS.LST_PR_ID = :LST_PR_ID")
        .param(u"LST_PR_ID")
        .detail(u"qrLstPrecioArt", listArticlesProvider(), {u"LST_PR_ID"}, {u"LST_PR_ID"})
        .beforeUpdateRecord(beforePriceListUpdate)
        .build();
}

// The prices of an article in the client's lists, the client's first list first.
std::shared_ptr<ProviderDecl> clientPriceProvider()
{
    // The keys give the order: a client with list 4 at NRO_ORDEN 1 and list 7 at 2 gets the row of
    // list 4 first when both have the article, and LST_PR_ART_ID settles equal positions. There is
    // no fall back to the base list here: an article in none of the client's lists gives no row.
    // ClientArtPrice is the one that falls back.
    return ProviderBuilder(u"prCliLstPrArt", LstPrArt(), u"LST_PR_ART")
        .join(u"JOIN CLI_LST_PRECIOS CLI_LST_PRECIOS ON CLI_LST_PRECIOS.LST_PR_ID = LST_PR_ART.LST_PR_ID")
        .show(CliLstPrecios(), u"CLI_LST_PRECIOS", {u"NRO_ORDEN", u"CLI_ID"})
        .take({u"LST_PR_ART_ID", u"LST_PR_ID", u"ART_ID", u"MDA_ID", u"PORC_MARGEN", u"PR_NETO", u"PR_FINAL"})
        .where(u"LST_PR_ART.ART_ID = :ART_ID AND CLI_LST_PRECIOS.CLI_ID = :CLI_ID")
        .param(u"ART_ID")
        .param(u"CLI_ID")
        .keys({u"NRO_ORDEN", u"LST_PR_ART_ID"})
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> stockSettingsProvider()
{
    // CANT_STK is computed by a subquery for the row's own article and deposit, not stored in
    // STOCK, so it cannot be edited here. What a save changes are the limits and the order point.
    return ProviderBuilder(u"prStockEdit", Stock(), u"STOCK")
        .take({u"STK_ID", u"DEP_ID", u"ART_ID"})
        .computed(u"CANT_STK", DepositStockSql(u"STOCK.ART_ID"_qs, u"STOCK.DEP_ID"_qs), ftFloat)
        .take({u"CANT_MIN", u"CANT_MAX", u"CANT_PTO_PED"})
        .join(u"JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = STOCK.DEP_ID "
              "JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = STOCK.ART_ID")
        .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"})
        .show(Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION"})
        .where(u"STOCK.STK_ID = :STK_ID")
        .param(u"STK_ID")
        .build();
}

// USR_ID is never taken from the client: it is the session's user.
ProviderBuilder stockMovementsBuilder(QStringView name)
{
    // wholeTable brings every column, FEC_ALTA and USR_ID included, so a client can send values
    // for them. The hook below settles both before the row is written. The callers add the
    // condition: one movement by its key, or those of one voucher line.
    ProviderBuilder provider = wholeTable(name, StockMov());
    provider
        .beforeUpdateRecord([](ApplyRow& row) {
            stampCreation(row);
            WriteSessionUser(row);
        })
        .join(u"JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = STOCK_MOV.DEP_ID")
        .show(Depositos(), u"DEPOSITOS", {u"DEP_DSCR"});
    return provider;
}

std::shared_ptr<ProviderDecl> retentionScaleProvider()
{
    const auto brackets = wholeTable(u"qrRetEscalaDet", RetEscalaDet()).build();
    // The scale is checked after the apply because its brackets are separate rows: only when all
    // of them are written can they be looked at together. Deleting a scale removes its brackets
    // first.
    return wholeTable(u"prRetEscala", RetEscalas())
        .where(u"RET_ESCALAS.RET_ESCALA_ID = :RET_ESCALA_ID")
        .param(u"RET_ESCALA_ID")
        .detail(u"qrRetEscalaDet", brackets, {u"RET_ESCALA_ID"}, {u"RET_ESCALA_ID"})
        .beforeUpdateRecord(deletingChildren(u"RET_ESCALA_DET"_qs, u"RET_ESCALA_ID"_qs))
        .afterApply(WithholdingScaleRules::ScalesHold)
        .build();
}

// The picture of an article saved with it names the article by the
// temporary key the article row was sent with.
void pictureOfNewArticle(ApplyRow& row)
{
    // Without a resolver there are no keys of other rows to ask for, and a deleted picture needs
    // no new owner; in both cases the row stays as it came.
    if (row.kind == ApplyKind::Delete || !row.resolveKey)
        return;
    const Variant id = row.values.value(u"ID"_qs);
    // Only a negative number is a temporary key. A picture of a stored article, say ID 57, or of
    // another kind of business object passes unchanged.
    if (!id.isNumeric() || id.toInt64() >= 0 || row.values.value(u"BZO_ID"_qs).toInt() != ArticleBusinessObject)
        return;
    // The key is asked for under ART_ID, the name it has in the article's row, and not under ID as
    // the picture calls it. A picture sent with -1 gets, for example, 57 once the article sent as
    // -1 has been stored as 57.
    const Variant resolved = row.resolveKey(u"ART_ID"_qs, id);
    // No answer means that the article was not part of this save. Going on would store the picture
    // under a negative ID that no article has.
    if (resolved.isUnassigned())
        throw Exception(u"La imagen pertenece a un artículo que no se guardó con ella."_qs);
    row.values.insert(u"ID"_qs, resolved);
}

ProviderBuilder imagesBuilder()
{
    // Both parameters are needed, since IDs repeat between kinds of business object. The module
    // list uses the builder for editing and the single-object list closes it as read-only.
    return wholeTable(u"prImages", Images())
        .where(u"IMAGES.BZO_ID = :BZO_ID AND IMAGES.ID = :ID")
        .param(u"BZO_ID")
        .param(u"ID")
        .beforeUpdateRecord(pictureOfNewArticle);
}

// --- rdmMDO ---

// The article as the voucher engine reads it: one row per deposit, with the
// deposit's stock at FEC_EMISION (a condition on DEP_ID picks one), DE_BAJA
// "S" when the article was withdrawn by that date, and its goods row's flags,
// which the line dialogs read with it.
std::shared_ptr<ProviderDecl> articleObjectProvider()
{
    // There is no where, so the caller must narrow the result: opened bare, it gives all articles
    // times all deposits. The join ON 1 = 1 makes the row per deposit and, being a left join,
    // still returns the article with a null DEP_ID when there are no deposits. ART_ID therefore
    // repeats, and the key needs DEP_ID with it.
    ProviderBuilder provider(u"prArticulo", Articulos(), u"ARTICULOS");
    // BAJAS is the article joined to itself only if it was withdrawn by FEC_EMISION: withdrawn on
    // the 10th, it reads "N" for a voucher of the 9th and "S" from the 10th on; a null FEC_BAJA
    // never matches and gives "N". STK sums the movements up to and including FEC_EMISION per
    // article and deposit: 10 in and 3 out by that day, with 5 more in later, gives 7. No
    // movements gives 0.
    provider
        .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"PR_CTO", u"ART_CLASIF_ID", u"ART_CATEG_ID", u"ART_GRP_ID",
               u"DSCR_FULL", u"MDA_CTO_ID", u"ART_FLIA_ID", u"U_MED_VTA_ID", u"PERFIL_ID", u"FEC_BAJA"})
        .join(u"LEFT JOIN ART_CATEG ART_CATEG ON ART_CATEG.ART_CATEG_ID = ARTICULOS.ART_CATEG_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "JOIN PERFILES PERFILES ON PERFILES.PERFIL_ID = ARTICULOS.PERFIL_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = ARTICULOS.ART_ID "
              "LEFT JOIN ARTICULOS BAJAS ON BAJAS.ART_ID = ARTICULOS.ART_ID AND BAJAS.FEC_BAJA <= :FEC_EMISION "
              "LEFT JOIN DEPOSITOS DEPOSITOS ON 1 = 1 "
              "LEFT JOIN (SELECT ART_ID, DEP_ID, SUM(CANT_MOV) AS CANT FROM "_qs + StockExistenceRows()
              + u" x WHERE FEC_MOV <= :FEC_EMISION GROUP BY ART_ID, DEP_ID) STK "
                "ON STK.ART_ID = ARTICULOS.ART_ID AND STK.DEP_ID = DEPOSITOS.DEP_ID"_qs)
        .show(ArtCateg(), u"ART_CATEG", {u"ART_CATEG"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .show(Perfiles(), u"PERFILES", {u"PERFIL"})
        .take({u"PR_CPRA"})
        .computed(u"DE_BAJA", u"CASE WHEN BAJAS.ART_ID IS NULL THEN 'N' ELSE 'S' END", ftString, 1)
        .computed(u"CANT_STK", u"COALESCE(STK.CANT, 0)", ftFloat)
        .show(Depositos(), u"DEPOSITOS", {u"DEP_ID"})
        .take({u"ART_DSCR_EDIT", u"AFIP_ART_TIPO_ID"})
        .show(Mercaderia(), u"MERCADERIAS",
              {u"STOCK", u"SERIAL", u"ART_PR_EDIT", u"SERIAL_MULTISELECT", u"SERIAL_AUTO_CONCAT"})
        .param(u"FEC_EMISION", ftDate)
        .keys({u"ART_ID", u"DEP_ID"})
        .readOnly();
    return provider.build();
}

// An article in a price list with its stock in DEP_ID at FEC_EMISION.
std::shared_ptr<ProviderDecl> listArticleObjectProvider()
{
    // The stock is summed for the single deposit DEP_ID before joining, so each list row stays one
    // row, unlike articleObjectProvider with its row per deposit. CANT_STK is 0 both for an
    // article with no movements and for one that keeps no stock; MANEJA_STOCK tells them apart,
    // and is "N" when the article has no goods row. No list is fixed here: the caller's condition
    // picks it.
    return ProviderBuilder(u"prLstPrArt", LstPrArt(), u"LST_PR_ART")
        .take({u"LST_PR_ART_ID", u"LST_PR_ID", u"ART_ID", u"MDA_ID", u"PORC_MARGEN", u"PR_NETO", u"PR_FINAL"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = LST_PR_ART.ART_ID "
              "LEFT JOIN ART_FLIAS ART_FLIAS ON ART_FLIAS.ART_FLIA_ID = ARTICULOS.ART_FLIA_ID "
              "LEFT JOIN MERCADERIA MERCADERIAS ON MERCADERIAS.ART_ID = LST_PR_ART.ART_ID "
              "LEFT JOIN (SELECT ART_ID, SUM(CANT_MOV) AS CANT FROM "_qs + StockExistenceRows()
              + u" x WHERE DEP_ID = :DEP_ID AND FEC_MOV <= :FEC_EMISION GROUP BY ART_ID) STK "
                "ON STK.ART_ID = LST_PR_ART.ART_ID"_qs)
        .show(Articulos(), u"ARTICULOS",
              {u"COD_ART", u"DESCRIPCION", u"FEC_BAJA", u"ART_GRP_ID", u"ART_CLASIF_ID", u"AFIP_ART_TIPO_ID",
               u"ART_DSCR_EDIT", u"PR_CTO"})
        .show(ArtFlias(), u"ART_FLIAS", {u"FAMILIA"})
        .computed(u"CANT_STK", u"COALESCE(STK.CANT, 0)", ftFloat)
        .computed(u"MANEJA_STOCK", u"COALESCE(MERCADERIAS.STOCK, 'N')", ftString, 1)
        .param(u"FEC_EMISION", ftDate)
        .param(u"DEP_ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> goodsObjectProvider()
{
    // The read-only counterpart of goodsProvider: it has no parameter and no codes, but adds the
    // brand and country names, which may be null.
    return wholeTable(u"prMercaderia", Mercaderia())
        .join(u"LEFT JOIN MARCAS MARCAS ON MARCAS.MARCA_ID = MERCADERIA.MARCA_ID "
              "LEFT JOIN PAISES PAISES ON PAISES.PAIS_ID = MERCADERIA.PAIS_ORIG_ID")
        .show(Marcas(), u"MARCAS", {u"MARCA"})
        .show(Paises(), u"PAISES", {u"PAIS"})
        .readOnly()
        .build();
}

// A retention with its type, base, function and province, as lists show it.
std::shared_ptr<ProviderDecl> retentionObjectProvider()
{
    ProviderBuilder provider(u"prRetencion", Retenciones(), u"RETENCIONES");
    // Article, type and calculation base are required, so a retention without one of them does not
    // show. Function, province and accumulation period are optional and leave nulls.
    provider.take({u"RET_ID", u"ART_ID", u"RET_TIPO_ID"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = RETENCIONES.ART_ID "
              "JOIN RET_TIPOS RET_TIPOS ON RET_TIPOS.RET_TIPO_ID = RETENCIONES.RET_TIPO_ID "
              "JOIN BASE_CALCULO BASE_CALCULO ON BASE_CALCULO.BASE_CALC_ID = RETENCIONES.BASE_CALC_ID "
              "LEFT JOIN EXT_FUNCTIONS EXT_FUNCTIONS ON EXT_FUNCTIONS.EXT_FUNC_ID = RETENCIONES.EXT_FUNC_ID "
              "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = RETENCIONES.PCIA_ID "
              "LEFT JOIN PERIODOS PERIODOS ON PERIODOS.PERIODO_ID = RETENCIONES.ACUM_PERIODO_ID")
        .show(RetTipos(), u"RET_TIPOS", {u"RET_ABREV", u"RET_TIPO"})
        .show(Articulos(), u"ARTICULOS", {u"COD_ART"})
        .take({u"COD_REG"})
        .show(Articulos(), u"ARTICULOS", {u"DESCRIPCION", u"DSCR_FULL", u"ART_DSCR_EDIT"})
        .take({u"FEC_VIG_INI", u"FEC_VIG_FIN", u"BASE_CALC_ID"})
        .show(BaseCalculo(), u"BASE_CALCULO", {u"BC_ABREV", u"BC_DESCRIPCION"})
        .take({u"PORC_I", u"PORC_NI", u"MIN_NO_IMPONIBLE", u"MIN_RET", u"USA_ESCALA", u"AGRUPA_RET",
               u"ACUM_PERIODO_ID"});
    provider.computed(u"PERIODO_DSCR", u"PERIODOS.PERIODO_DSCR", ftString, 50);
    // The function's description takes the name EF_DESCRIPCION because DESCRIPCION is already the
    // article's in this row.
    provider.take({u"EXT_FUNC_ID"})
        .computed(u"EF_DESCRIPCION", u"EXT_FUNCTIONS.DESCRIPCION", ftString, 100)
        .take({u"PCIA_ID"})
        .show(Provincias(), u"PROVINCIAS", {u"PROVINCIA"})
        .take({u"CALC_PAGO_CTA"})
        .readOnly();
    return provider.build();
}

} // namespace ArticleProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ArticlesModuleProviders()
{
    using namespace ArticleProvidersDetail;
    // Most entries are single records opened by their key and open to changes. A table with
    // dependent rows or rules of its own needs a dedicated function here, since recordByKey adds
    // no hook and would delete a row without its children.
    return {
        recordByKey(u"prArtCateg", ArtCateg()),
        recordByKey(u"prImpClasif", ImptoClasif()),
        taxProvider(u"prImpuesto", true),
        articleProvider(),
        providerArticlesProvider(),
        providerArticlesToPickProvider(),
        recordByKey(u"prMarca", Marcas()),
        recordByKey(u"prArtFlia", ArtFlias()),
        goodsProvider(),
        wholeTable(u"prLstPrArt", LstPrArt()).build(),
        recordByKey(u"prCosto", Costos()),
        stockMovementsBuilder(u"prStockMov").where(u"STOCK_MOV.STK_MOV_ID = :STK_MOV_ID").param(u"STK_MOV_ID").build(),
        imagesBuilder().build(),
        priceListProvider(),
        clientPriceProvider(),
        recordByKey(u"prDeposito", Depositos()),
        stockSettingsProvider(),
        retentionScaleProvider(),
        // A missing value is named as the dialog's caption names it.
        recordBuilderByKey(u"prRetTipo", RetTipos())
            .label(u"RET_ABREV", u"Abrev.")
            .label(u"RET_TIPO", u"Descripción")
            .label(u"EMP_CBTEDEF_ID", u"Comprobante")
            .build(),
        recordByKey(u"prDepClasif", DepClasif()),
        BulkLoadArticlesProvider(),
    };
}

// The left join keeps deposits that have no class. It is exported on its own and also forms part
// of ArticleLookupProviders, so both give the same rows.
std::shared_ptr<const ProviderDecl> DepositTreeProvider()
{
    using namespace ArticleProvidersDetail;
    return wholeTable(u"prDepositos", Depositos())
        .join(u"LEFT JOIN DEP_CLASIF DEP_CLASIF ON DEP_CLASIF.DEP_CLASIF_ID = DEPOSITOS.DEP_CLASIF_ID")
        .show(DepClasif(), u"DEP_CLASIF", {u"DEP_CLASIF"})
        .readOnly()
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> ArticleLookupProviders()
{
    using namespace ArticleProvidersDetail;
    // The price lists are the plain catalog plus class name and currency symbol. Those joins are
    // inner, so a list without a class or currency would be missing from the choice.
    return {
        lookupList(u"prArtCateg", ArtCateg()),
        lookupList(u"prImptoClasif", ImptoClasif()),
        lookupList(u"prArtFlias", ArtFlias()),
        lookupList(u"prPerfiles", Perfiles()),
        lookupList(u"prUMedidas", UMedidas()),
        lookupList(u"prMarcas", Marcas()),
        lookupList(u"prMercTipoCod", MercCodTipo()),
        DepositTreeProvider(),
        lookupList(u"prCostos", Costos()),
        lookupList(u"prLstPrClasif", LstPrClasif()),
        wholeTable(u"prLstPrecios", LstPrecios())
            .join(u"JOIN LST_PR_CLASIF LST_PR_CLASIF ON LST_PR_CLASIF.LST_PR_CLASIF_ID = LST_PRECIOS.LST_PR_CLASIF_ID "
                  "JOIN MONEDAS MONEDAS ON MONEDAS.MDA_ID = LST_PRECIOS.MDA_ID")
            .show(LstPrClasif(), u"LST_PR_CLASIF", {u"LST_PR_CLASIF"})
            .show(Monedas(), u"MONEDAS", {u"SIMBOLO"})
            .readOnly()
            .build(),
        lookupList(u"prArtClasif", ArtClasif()),
        lookupList(u"prArtAcciones", ArtAcciones()),
        lookupList(u"prDepClasif", DepClasif()),
        lookupList(u"prAfipArtTipo", AfipArtTipo()),
        wholeTable(u"prImptoTipoOper", ImptoTipoOper())
            .join(u"JOIN IMPTO_CLASIF IMPTO_CLASIF ON IMPTO_CLASIF.IMPTOCLASIF_ID = IMPTO_TIPO_OPER.IMPTOCLASIF_ID")
            .show(ImptoClasif(), u"IMPTO_CLASIF", {u"IMPTO_CLASIF"})
            .readOnly()
            .build(),
        lookupList(u"prBaseCalculo", BaseCalculo()),
    };
}

QList<std::shared_ptr<const ProviderDecl>> ArticleSingleObjectProviders()
{
    using namespace ArticleProvidersDetail;
    // Here everything is for reading. Some names match those of ArticlesModuleProviders but are
    // opened differently: prCosto is the whole table instead of one record, and prStockMov is
    // asked for by voucher line (CBTEDET_ID) instead of by movement.
    return {
        articleObjectProvider(),
        taxProvider(u"prImpuesto", false),
        providerArticlesBuilder(u"prArtProv").readOnly().build(),
        goodsObjectProvider(),
        lookupList(u"prCosto", Costos()),
        artImptoBuilder(u"prArtImpto").where(u"ART_IMPTO.ART_ID = :ART_ID").param(u"ART_ID").readOnly().build(),
        stockMovementsBuilder(u"prStockMov")
            .where(u"STOCK_MOV.CBTEDET_ID = :CBTEDET_ID")
            .param(u"CBTEDET_ID")
            .readOnly()
            .build(),
        listArticleObjectProvider(),
        retentionObjectProvider(),
        imagesBuilder().readOnly().build(),
    };
}

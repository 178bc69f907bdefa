/*
 * Gathers what pricing needs to know about one article, reading the database and leaving the price
 * arithmetic to others, save for the provider's chained discounts. The article row comes first,
 * since its id and its own purchase price feed the later steps. Then BZO_ID picks one of two
 * paths: provider prices for 2, price lists for anything else. The taxes come last and are read
 * the same way for both paths.
 */
#include "server/vouchers/PricingArticleSource.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/StoredAmounts.h"

#include <QSet>

namespace PricingArticleSourceDetail {

constexpr int BaseList = 1;
constexpr int PurchaseSaleProfile = 3;

// The list's prices, false when the article is not in it.
bool loadListPrices(Database& database, int lstPrId, PricingArticle& article)
{
    // The callback runs for each row, so this flag makes the first one by LST_PR_ART_ID win when a
    // list holds the article twice.
    bool found = false;
    database.select(QStringLiteral("SELECT PR_NETO, PR_FINAL FROM LST_PR_ART WHERE LST_PR_ID = ? AND ART_ID = ? "
                                   "ORDER BY LST_PR_ART_ID"),
                    {lstPrId, article.artId}, [&](const QSqlQuery& row) {
                        if (found)
                            return;
                        found = true;
                        // Records the list that really gave the prices: an article asked for in
                        // list 5 but found only in the base list ends up with 1 here.
                        article.lstPrId = lstPrId;
                        article.prLstNeto = StoredAmount(database, row.value(0), QStringLiteral("PR_NETO"));
                        article.prLstFinal = StoredAmount(database, row.value(1), QStringLiteral("PR_FINAL"));
                    });
    return found;
}

void loadProviderPrice(Database& database, int provId, const QVariant& ownPrice, PricingArticle& article)
{
    // Doubles as the found flag: it stays invalid until a first ART_PROV row arrives, and later
    // rows are skipped.
    QVariant artProvId;
    Currency listPrice;
    database.select(QStringLiteral("SELECT ART_PROV_ID, COD_ART_PROV, PR_LISTA, PR_CPRA FROM ART_PROV "
                                   "WHERE ART_ID = ? AND PROV_ID = ? ORDER BY ART_PROV_ID"),
                    {article.artId, provId}, [&](const QSqlQuery& row) {
                        if (artProvId.isValid())
                            return;
                        artProvId = row.value(0);
                        article.codArtProv = row.value(1).toString();
                        listPrice = StoredAmount(database, row.value(2), QStringLiteral("PR_LISTA"));
                        article.prLstNeto = StoredAmount(database, row.value(3), QStringLiteral("PR_CPRA"));
                    });
    // The provider has no row for this article, so its code stays unset and the article's own
    // purchase price is used.
    if (!artProvId.isValid()) {
        article.prLstNeto = StoredAmount(database, ownPrice, QStringLiteral("PR_CPRA"));
        return;
    }
    // Without a positive list price the discounts are not even read, and PR_CPRA, already stored
    // as the net price, stands.
    if (listPrice <= Currency())
        return;
    QList<Currency> discounts;
    database.select(QStringLiteral("SELECT PORC_DTORGO FROM ART_PROV_DTO_RGO WHERE ART_PROV_ID = ? ORDER BY NRO_ORDEN"),
                    {artProvId}, [&](const QSqlQuery& row) {
                        discounts.append(StoredAmount(database, row.value(0), QStringLiteral("PORC_DTORGO")));
                    });
    // Replaces PR_CPRA. A list price of 100 with discounts -10 and -5 goes to 90 and then to
    // 85.50, not to 85, so NRO_ORDEN gives the sequence of the chain.
    article.prLstNeto = ChainedDiscounts(listPrice, discounts);
}

} // namespace PricingArticleSourceDetail

QList<PricingTax> ArticleTaxes(Database& database, int artId, int profile)
{
    using namespace PricingArticleSourceDetail;
    QList<PricingTax> taxes;
    // The same tax can be joined twice, once under the asked profile and once under profile 3;
    // only its first row is kept.
    QSet<int> seen;
    database.select(QStringLiteral("SELECT i.IMPTO_ID, i.IMPUESTO, i.ALICUOTA, i.MONTO_IMPTO "
                                   "FROM ART_IMPTO a JOIN IMPUESTOS i ON i.IMPTO_ID = a.IMPTO_ID "
                                   "WHERE a.ART_ID = ? AND a.PERFIL_ID IN (?, ?) ORDER BY i.IMPTO_ID"),
                    {artId, profile, PurchaseSaleProfile}, [&](const QSqlQuery& row) {
                        PricingTax tax;
                        tax.imptoId = row.value(0).toInt();
                        if (seen.contains(tax.imptoId))
                            return;
                        seen.insert(tax.imptoId);
                        tax.impuesto = row.value(1).toString();
                        tax.montoFijo = StoredAmount(database, row.value(3), QStringLiteral("MONTO_IMPTO"));
                        // The fixed amount is stored before isFixed is asked. A tax is then either
                        // fixed or a rate, not both: the rate is read only for one that is not
                        // fixed, and its fixed amount is cleared to zero.
                        if (!tax.isFixed()) {
                            tax.montoFijo = Currency();
                            tax.alicuota = StoredAmount(database, row.value(2), QStringLiteral("ALICUOTA"));
                        }
                        taxes.append(tax);
                    });
    return taxes;
}

using namespace PricingArticleSourceDetail;

PricingArticle LoadPricingArticle(Database& database, const PricingRequest& request)
{
    PricingArticle article;
    QVariant ownPurchasePrice;
    bool found = false;
    database.select(QStringLiteral("SELECT ART_ID, COD_ART, DESCRIPCION, PR_CPRA FROM ARTICULOS WHERE ART_ID = ?"),
                    {request.artId}, [&](const QSqlQuery& row) {
                        found = true;
                        article.artId = row.value(0).toInt();
                        article.codArt = row.value(1).toString();
                        article.descripcion = row.value(2).toString();
                        ownPurchasePrice = row.value(3);
                    });
    if (!found)
        throw Exception(QStringLiteral("No existe el artículo con Id. %1.").arg(request.artId));

    if (request.bzoId == 2) {
        // A purchase line has no final list price, which is kept apart from a final price of 0.
        article.prLstFinal.reset();
        loadProviderPrice(database, request.provId, ownPurchasePrice, article);
    } else if (!(request.lstPrId > 0 && loadListPrices(database, request.lstPrId, article))
               && !loadListPrices(database, BaseList, article)) {
        // Reached only when the line's list, if it has one, and the base list both lack the
        // article.
        article.prLstFinal = Currency();
    }
    article.taxes = ArticleTaxes(database, article.artId, PricingProfile(request.bzoId));
    return article;
}

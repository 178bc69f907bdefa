/*
 * Finds the price a client pays for an article and rewrites price-list rows when margins, prices,
 * costs or taxes change. In a list row, margin, net and final price depend on each other: net
 * follows from cost and margin, or margin from net and cost, and the final price is worked out
 * from the net with the article's sale taxes. Amounts are read through selectExpression and
 * StoredAmount and written through toSqlValue. UpdateListPricesByPercent opens its own write
 * transaction; CarryCostToPriceLists and RepriceArticleFinals open none, so a caller that needs
 * their row-by-row updates to stand or fall together must provide it.
 */
#include "server/articles/ArticlePrices.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/PricingArithmetic.h"
#include "server/vouchers/PricingArticleSource.h"
#include "server/vouchers/PricingRules.h"

#include <QSqlQuery>
#include <QStringList>

namespace ArticlePricesDetail {

// A list margin keeps two decimals.
constexpr int MarginDecimals = 2;

// A price-list row together with its article's cost, which comes from ARTICULOS and not from the
// list.
struct ListRow
{
    int id;
    int artId;
    Currency margin, net, cost;
};

// Needs at least one id, since an empty list would leave "IN ()" in the SQL;
// UpdateListPricesByPercent returns before that. Ids that are not on the list simply give no row.
QList<ListRow> listRows(Database& database, int lstPrId, const QList<int>& artIds)
{
    QStringList marks;
    QVariantList binds{lstPrId};
    // One placeholder per id, with the values bound in the same order: the list first, then the
    // articles.
    for (int artId : artIds) {
        marks.append(u"?"_qs);
        binds.append(artId);
    }
    const SqlDialect& dialect = database.dialect();
    QList<ListRow> rows;
    database.select(u"SELECT l.LST_PR_ART_ID, l.ART_ID, %1, %2, %3 FROM LST_PR_ART l "
                    "JOIN ARTICULOS a ON a.ART_ID = l.ART_ID WHERE l.LST_PR_ID = ? AND l.ART_ID IN (%4) "
                    "ORDER BY l.LST_PR_ART_ID"_qs
                        .arg(dialect.selectExpression(u"l.PORC_MARGEN"_qs, ftBCD),
                             dialect.selectExpression(u"l.PR_NETO"_qs, ftBCD),
                             dialect.selectExpression(u"a.PR_CTO"_qs, ftBCD), marks.join(u", "_qs)),
                    binds, [&](const QSqlQuery& query) {
                        rows.append({query.value(0).toInt(), query.value(1).toInt(),
                                     StoredAmount(database, query.value(2), u"PORC_MARGEN"_qs),
                                     StoredAmount(database, query.value(3), u"PR_NETO"_qs),
                                     StoredAmount(database, query.value(4), u"PR_CTO"_qs)});
                    });
    return rows;
}

// Writes the three amounts in one statement, so a row never keeps a margin that belongs to another
// net price.
void writeRow(Database& database, int id, Currency margin, Currency net, Currency final_)
{
    const SqlDialect& dialect = database.dialect();
    database.exec(u"UPDATE LST_PR_ART SET PORC_MARGEN = ?, PR_NETO = ?, PR_FINAL = ? WHERE LST_PR_ART_ID = ?"_qs,
                  {dialect.toSqlValue(margin, ftBCD, u"PORC_MARGEN"_qs), dialect.toSqlValue(net, ftBCD, u"PR_NETO"_qs),
                   dialect.toSqlValue(final_, ftBCD, u"PR_FINAL"_qs), id});
}

// The margin a net price gives over the cost, kept at two decimals.
Currency marginOf(Currency net, Currency cost)
{
    // The cost must not be zero; the caller checks it. Multiplying by 100 before dividing keeps
    // the decimals: net 150 over cost 120 gives 30 * 100 / 120 = 25. The caller rounds the
    // quotient to two decimals.
    return MultiplyRounded(net - cost, Currency::fromInt(100), PriceDecimals) / cost;
}

// Raises the purchase price and the cost by the same percentage, each rounded on its own from its
// stored value.
void raisePurchasePrices(Database& database, const QList<int>& artIds, Currency percent)
{
    const SqlDialect& dialect = database.dialect();
    for (int artId : artIds) {
        Currency purchase, cost;
        bool found = false;
        database.select(u"SELECT %1, %2 FROM ARTICULOS WHERE ART_ID = ?"_qs.arg(
                            dialect.selectExpression(u"PR_CPRA"_qs, ftCurrency),
                            dialect.selectExpression(u"PR_CTO"_qs, ftCurrency)),
                        {artId}, [&](const QSqlQuery& query) {
                            found = true;
                            purchase = StoredAmount(database, query.value(0), u"PR_CPRA"_qs);
                            cost = StoredAmount(database, query.value(1), u"PR_CTO"_qs);
                        });
        // The flag tells a missing article, which is skipped, from one whose amounts are 0.
        if (!found)
            continue;
        database.exec(u"UPDATE ARTICULOS SET PR_CPRA = ?, PR_CTO = ? WHERE ART_ID = ?"_qs,
                      {dialect.toSqlValue(AddPercentRounded(purchase, percent, PriceDecimals), ftCurrency, u"PR_CPRA"_qs),
                       dialect.toSqlValue(AddPercentRounded(cost, percent, PriceDecimals), ftCurrency, u"PR_CTO"_qs), artId});
    }
}

} // namespace ArticlePricesDetail

// Takes the client's first list, by NRO_ORDEN, that holds the article. If the client has lists 5
// and 3 in that order and the article is only on 3, the price comes from 3. Without any match list
// 1 is tried, and if that fails too the result names list 1 with its amounts as ClientArticlePrice
// starts them.
ClientArticlePrice ClientArtPrice(Database& database, int cliId, int artId)
{
    constexpr int BaseList = 1;
    ClientArticlePrice price;
    price.lstPrId = BaseList;
    bool found = false;
    // Runs for each row of the query; only the first one counts, so the ORDER BY decides the
    // price.
    const auto take = [&](const QSqlQuery& row) {
        if (found)
            return;
        found = true;
        // An empty amount counts as 0, as a missing row does.
        const auto money = [&](int column, const QString& name) {
            return StoredAmount(database, row.value(column), name);
        };
        price = ClientArticlePrice{row.value(0).toInt(), money(1, u"PR_NETO"_qs), money(2, u"PR_FINAL"_qs)};
    };
    const QString net = database.dialect().selectExpression(u"l.PR_NETO"_qs, ftCurrency);
    const QString final_ = database.dialect().selectExpression(u"l.PR_FINAL"_qs, ftCurrency);
    database.select(u"SELECT l.LST_PR_ID, %1, %2 FROM LST_PR_ART l JOIN CLI_LST_PRECIOS c ON c.LST_PR_ID = l.LST_PR_ID "
                    "WHERE l.ART_ID = ? AND c.CLI_ID = ? ORDER BY c.NRO_ORDEN, l.LST_PR_ART_ID"_qs.arg(net, final_),
                    {artId, cliId}, take);
    if (!found)
        database.select(u"SELECT l.LST_PR_ID, %1, %2 FROM LST_PR_ART l WHERE l.LST_PR_ID = ? AND l.ART_ID = ? "
                        "ORDER BY l.LST_PR_ART_ID"_qs.arg(net, final_),
                        {BaseList, artId}, take);
    return price;
}

QList<PricingTax> ArticleSaleTaxes(Database& database, int artId)
{
    return ArticleTaxes(database, artId, PerfilVenta);
}

// Option 0 changes the margin and derives the net from it, option 1 changes the net and derives
// the margin, and option 2 raises the article's purchase price and cost, keeps the margin and
// derives the net. Returns the number of list rows written, including those whose amounts came out
// the same.
int UpdateListPricesByPercent(Database& database, int option, int lstPrId, const QList<int>& artIds,
                              Currency percent)
{
    using namespace ArticlePricesDetail;
    if (option < 0 || option > 2)
        throw Exception(u"La opción %1 de modificación de precios no existe."_qs.arg(option));
    if (percent.isZero())
        throw Exception(u"El porcentaje debe ser distinto de 0."_qs);
    // Exactly -100 is allowed: with option 1 it brings the net to 0 and, where there is a cost,
    // the margin to -100.
    if (percent < Currency::fromInt(-100))
        throw Exception(u"El porcentaje no puede ser menor a -100."_qs);
    if (option == 2 && percent < Currency())
        throw Exception(u"Para modificar el Precio de Compra debe ingresar un porcentaje positivo."_qs);
    if (artIds.isEmpty())
        return 0;

    int changed = 0;
    database.writeTransaction([&] {
        // Starts again from 0 inside the transaction, so a second run of the body would not add to
        // the first count.
        changed = 0;
        // Must be read before the costs are raised: the loop below applies the percentage to
        // row.cost itself, and a cost read afterwards would be raised twice.
        const QList<ListRow> rows = listRows(database, lstPrId, artIds);
        if (option == 2) {
            // Only articles found on this list have their cost raised; other requested ids stay as
            // they are.
            QList<int> listed;
            for (const ListRow& row : rows)
                listed.append(row.artId);
            raisePurchasePrices(database, listed, percent);
        }
        for (const ListRow& row : rows) {
            Currency margin = row.margin;
            Currency net = row.net;
            // Repeats in memory the rounding used by raisePurchasePrices, so the net is derived
            // from the cost just stored.
            const Currency cost = option == 2 ? AddPercentRounded(row.cost, percent, PriceDecimals) : row.cost;
            // Without a positive cost neither amount can be derived from the other, so only the
            // one the option changes moves; this also keeps marginOf from dividing by zero.
            const bool costed = cost > Currency();
            if (option == 0) {
                // The percentage applies to the margin itself and is not added as points: a margin
                // of 30 raised by 10 becomes 33, and a cost of 200 then gives a net of 266.
                margin = AddPercentRounded(margin, percent, MarginDecimals);
                if (costed)
                    net = AddPercentRounded(cost, margin, PriceDecimals);
            } else if (option == 1) {
                // A net of 100 raised by 10 becomes 110; over a cost of 80 the margin is then
                // 37.5.
                net = AddPercentRounded(net, percent, PriceDecimals);
                if (costed)
                    margin = marginOf(net, cost).roundedHalfAwayFromZero(MarginDecimals);
            } else if (costed) {
                // A cost of 100 raised by 10 is 110, and a margin of 20 kept as it was gives a net
                // of 132.
                net = AddPercentRounded(cost, margin, PriceDecimals);
            }
            writeRow(database, row.id, margin, net, FinalFromNet(net, ArticleSaleTaxes(database, row.artId)));
            ++changed;
        }
    });
    return changed;
}

// Derives the net and final prices again from a new cost, keeping each row's margin. The list
// BaseLstPrId is left out, and a cost of zero or less changes nothing.
void CarryCostToPriceLists(Database& database, int artId, Currency cost)
{
    using namespace ArticlePricesDetail;
    if (cost <= Currency())
        return;
    const SqlDialect& dialect = database.dialect();
    QList<QPair<int, Currency>> rows; // key and margin
    database.select(u"SELECT LST_PR_ART_ID, %1 FROM LST_PR_ART WHERE ART_ID = ? AND LST_PR_ID <> ?"_qs.arg(
                        dialect.selectExpression(u"PORC_MARGEN"_qs, ftBCD)),
                    {artId, BaseLstPrId}, [&](const QSqlQuery& query) {
                        rows.append(
                            {query.value(0).toInt(), StoredAmount(database, query.value(1), u"PORC_MARGEN"_qs)});
                    });
    // All rows belong to one article, so its taxes are read once for the whole loop.
    const QList<PricingTax> taxes = ArticleSaleTaxes(database, artId);
    for (const auto& [id, margin] : rows) {
        const Currency net = AddPercentRounded(cost, margin, PriceDecimals);
        writeRow(database, id, margin, net, FinalFromNet(net, taxes));
    }
}

// A missing article and an empty PR_CTO both give 0, so the caller cannot tell them apart.
Currency StoredArticleCost(Database& database, int artId)
{
    using namespace ArticlePricesDetail;
    Currency cost;
    database.select(u"SELECT %1 FROM ARTICULOS WHERE ART_ID = ?"_qs.arg(
                        database.dialect().selectExpression(u"PR_CTO"_qs, ftBCD)),
                    {artId}, [&](const QSqlQuery& query) {
                        if (!query.value(0).isNull())
                            cost = StoredAmount(database, query.value(0), u"PR_CTO"_qs);
                    });
    return cost;
}

// Works out the final prices again from the stored nets, leaving margin and net alone. Unlike
// CarryCostToPriceLists it takes in every list, BaseLstPrId included.
void RepriceArticleFinals(Database& database, int artId)
{
    using namespace ArticlePricesDetail;
    const SqlDialect& dialect = database.dialect();
    struct Row
    {
        int id;
        Currency net, final_;
    };
    QList<Row> rows;
    database.select(u"SELECT LST_PR_ART_ID, %1, %2 FROM LST_PR_ART WHERE ART_ID = ? ORDER BY LST_PR_ART_ID"_qs.arg(
                        dialect.selectExpression(u"PR_NETO"_qs, ftBCD), dialect.selectExpression(u"PR_FINAL"_qs, ftBCD)),
                    {artId}, [&](const QSqlQuery& query) {
                        rows.append({query.value(0).toInt(),
                                     StoredAmount(database, query.value(1), u"PR_NETO"_qs),
                                     StoredAmount(database, query.value(2), u"PR_FINAL"_qs)});
                    });
    if (rows.isEmpty())
        return;
    const QList<PricingTax> taxes = ArticleSaleTaxes(database, artId);
    for (const Row& row : rows) {
        // A row without a positive net keeps its stored final price, as there is nothing to derive
        // it from.
        const Currency final_ = row.net > Currency() ? FinalFromNet(row.net, taxes) : row.final_;
        if (final_ != row.final_)
            database.exec(u"UPDATE LST_PR_ART SET PR_FINAL = ? WHERE LST_PR_ART_ID = ?"_qs,
                          {dialect.toSqlValue(final_, ftBCD, u"PR_FINAL"_qs), row.id});
    }
}

#include "server/articles/ArticlePrices.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/articles/ArticlesSchema.h"

#include <QSqlQuery>
#include <QStringList>

namespace ArticlePricesDetail {

// a x b / divisor, rounded half away from zero to a currency.
Currency productRounded(Currency a, Currency b, qint64 divisor)
{
    const __int128 exact = __int128(a.raw()) * b.raw();
    const __int128 scale = __int128(Currency::Scale) * divisor;
    __int128 quotient = exact / scale;
    const __int128 remainder = exact % scale;
    if (remainder * 2 >= scale)
        ++quotient;
    else if (remainder * 2 <= -scale)
        --quotient;
    if (quotient > Currency::max().raw() || quotient < Currency::min().raw())
        throw EOverflow(u"El importe excede el rango permitido."_qs);
    return Currency::fromRaw(qint64(quotient));
}

Currency amount(Database& database, const QVariant& value, const QString& field)
{
    return database.dialect().fromSqlValue(value, ftBCD, field).toCurrency();
}

struct ListRow
{
    int id;
    int artId;
    Currency margin, net, cost;
};

QList<ListRow> listRows(Database& database, int lstPrId, const QList<int>& artIds)
{
    QStringList marks;
    QVariantList binds{lstPrId};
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
                                     amount(database, query.value(2), u"PORC_MARGEN"_qs),
                                     amount(database, query.value(3), u"PR_NETO"_qs),
                                     amount(database, query.value(4), u"PR_CTO"_qs)});
                    });
    return rows;
}

// The margin a net price gives over the cost, kept at two decimals.
Currency marginOf(Currency net, Currency cost)
{
    return productRounded(net - cost, Currency::fromInt(100), 1) / cost;
}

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
                            purchase = amount(database, query.value(0), u"PR_CPRA"_qs);
                            cost = amount(database, query.value(1), u"PR_CTO"_qs);
                        });
        if (!found)
            continue;
        database.exec(u"UPDATE ARTICULOS SET PR_CPRA = ?, PR_CTO = ? WHERE ART_ID = ?"_qs,
                      {dialect.toSqlValue(RaisedBy(purchase, percent), ftCurrency, u"PR_CPRA"_qs),
                       dialect.toSqlValue(RaisedBy(cost, percent), ftCurrency, u"PR_CTO"_qs), artId});
    }
}

} // namespace ArticlePricesDetail

ArticleTaxes ArticleSaleTaxes(Database& database, int artId)
{
    const SqlDialect& dialect = database.dialect();
    ArticleTaxes taxes;
    database.select(u"SELECT %1, %2 FROM ART_IMPTO ai JOIN IMPUESTOS i ON i.IMPTO_ID = ai.IMPTO_ID "
                    "WHERE ai.ART_ID = ? AND ai.PERFIL_ID IN (?, ?)"_qs.arg(
                        dialect.selectExpression(u"i.ALICUOTA"_qs, ftBCD),
                        dialect.selectExpression(u"i.MONTO_IMPTO"_qs, ftCurrency)),
                    {artId, PerfilVenta, PerfilCompraVenta}, [&](const QSqlQuery& query) {
                        const Currency fixed = ArticlePricesDetail::amount(database, query.value(1), u"MONTO_IMPTO"_qs);
                        // A tax is fixed when it has an amount; its rate is then not applied.
                        if (fixed > Currency())
                            taxes.fixed += fixed;
                        else
                            taxes.rate += ArticlePricesDetail::amount(database, query.value(0), u"ALICUOTA"_qs);
                    });
    return taxes;
}

Currency PercentOf(Currency value, Currency percent)
{
    return ArticlePricesDetail::productRounded(value, percent, 100);
}

Currency RaisedBy(Currency value, Currency percent)
{
    return value + PercentOf(value, percent);
}

Currency PriceWithTaxes(const ArticleTaxes& taxes, Currency net)
{
    return net + PercentOf(net, taxes.rate) + taxes.fixed;
}

int UpdateListPricesByPercent(Database& database, int option, int lstPrId, const QList<int>& artIds,
                              Currency percent)
{
    using namespace ArticlePricesDetail;
    if (option < 0 || option > 2)
        throw Exception(u"La opción %1 de modificación de precios no existe."_qs.arg(option));
    if (percent.isZero())
        throw Exception(u"El porcentaje debe ser distinto de 0."_qs);
    if (percent < Currency::fromInt(-100))
        throw Exception(u"El porcentaje no puede ser menor a -100."_qs);
    if (option == 2 && percent < Currency())
        throw Exception(u"Para modificar el Precio de Compra debe ingresar un porcentaje positivo."_qs);
    if (artIds.isEmpty())
        return 0;

    int changed = 0;
    database.writeTransaction([&] {
        changed = 0;
        const QList<ListRow> rows = listRows(database, lstPrId, artIds);
        if (option == 2) {
            QList<int> listed;
            for (const ListRow& row : rows)
                listed.append(row.artId);
            raisePurchasePrices(database, listed, percent);
        }
        const SqlDialect& dialect = database.dialect();
        for (const ListRow& row : rows) {
            Currency margin = row.margin;
            Currency net = row.net;
            const Currency cost = option == 2 ? RaisedBy(row.cost, percent) : row.cost;
            const bool costed = cost > Currency();
            if (option == 0) {
                margin = RaisedBy(margin, percent).roundedHalfAwayFromZero(2);
                if (costed)
                    net = RaisedBy(cost, margin);
            } else if (option == 1) {
                net = RaisedBy(net, percent);
                if (costed)
                    margin = marginOf(net, cost).roundedHalfAwayFromZero(2);
            } else if (costed) {
                net = RaisedBy(cost, margin);
            }
            const Currency final_ = PriceWithTaxes(ArticleSaleTaxes(database, row.artId), net);
            database.exec(u"UPDATE LST_PR_ART SET PORC_MARGEN = ?, PR_NETO = ?, PR_FINAL = ? WHERE LST_PR_ART_ID = ?"_qs,
                          {dialect.toSqlValue(margin, ftBCD, u"PORC_MARGEN"_qs),
                           dialect.toSqlValue(net, ftBCD, u"PR_NETO"_qs),
                           dialect.toSqlValue(final_, ftBCD, u"PR_FINAL"_qs), row.id});
            ++changed;
        }
    });
    return changed;
}

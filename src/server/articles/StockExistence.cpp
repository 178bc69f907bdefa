/*
 * Builds the SQL that turns stock movements into stock per deposit, and runs it for a single
 * figure. A transfer is one stored row, so each query reads it from both sides: under DEP_ID with
 * its own sign and under DEP_DST_ID with the sign turned. DepositStock builds a filter once and
 * hands it to DepositStockSql, which repeats it on each side.
 */
#include "server/articles/StockExistence.h"

#include "server/Database.h"
#include "server/SqlDialect.h"

#include <QVariantList>

QString StockExistenceRows()
{
    // A transfer of -5 from deposit 1 to deposit 2 gives -5 in deposit 1 and 5 in deposit 2.
    return u"(SELECT STK_MOV_ID, ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE FROM STOCK_MOV "
           "UNION ALL SELECT STK_MOV_ID, ART_ID, DEP_DST_ID, FEC_MOV, -CANT_MOV, NRO_SERIE FROM STOCK_MOV "
           "WHERE DEP_DST_ID IS NOT NULL)"_qs;
}

QString StockPairRows()
{
    // The join on 1 = 1 pairs each article with each deposit; the WHERE then keeps the pairs with
    // parameters or a movement on either side.
    return u"(SELECT a.ART_ID, d.DEP_ID, PAR.STK_ID, PAR.CANT_MIN, PAR.CANT_MAX, PAR.CANT_PTO_PED "
           "FROM ARTICULOS a JOIN DEPOSITOS d ON 1 = 1 "
           "LEFT JOIN STOCK PAR ON PAR.ART_ID = a.ART_ID AND PAR.DEP_ID = d.DEP_ID "
           "WHERE PAR.STK_ID IS NOT NULL "
           "OR EXISTS (SELECT 1 FROM STOCK_MOV m WHERE m.ART_ID = a.ART_ID AND m.DEP_ID = d.DEP_ID) "
           "OR EXISTS (SELECT 1 FROM STOCK_MOV t WHERE t.ART_ID = a.ART_ID AND t.DEP_DST_ID = d.DEP_ID))"_qs;
}

QString DepositStockSql(const QString& article, const QString& deposit, const QString& filter)
{
    const auto side = [&](const QString& alias, const QString& depositColumn) {
        QString sql = u"(SELECT COALESCE(SUM(%1.CANT_MOV), 0) FROM STOCK_MOV %1 WHERE %1.ART_ID = %2 AND %1.%3 = %4"_qs
                          .arg(alias, article, depositColumn, deposit);
        // The copy is changed, not filter itself, since each side needs its own alias in place of
        // {m}.
        if (!filter.isEmpty())
            sql += u" AND "_qs + QString(filter).replace(u"{m}"_qs, alias);
        return sql + u')';
    };
    return u'(' + side(u"sx"_qs, u"DEP_ID"_qs) + u" - "_qs + side(u"sy"_qs, u"DEP_DST_ID"_qs) + u')';
}

double DepositStock(Database& database, const StockQuery& query)
{
    QString filter;
    QVariantList filterBinds;
    if (query.upTo.value() > 0) {
        filter += u"{m}.FEC_MOV <= ?"_qs;
        filterBinds.append(SqlDialect::dateText(query.upTo));
    }
    const auto narrow = [&](const QString& condition, const QVariant& bind) {
        filter += (filter.isEmpty() ? QString() : u" AND "_qs) + condition;
        filterBinds.append(bind);
    };
    if (!query.serial.isEmpty())
        narrow(u"{m}.NRO_SERIE = ?"_qs, query.serial);
    if (query.exceptMovement > 0)
        narrow(u"{m}.STK_MOV_ID <> ?"_qs, query.exceptMovement);

    if (query.depId <= 0) {
        // Over every deposit a transfer takes out what it puts in.
        QString sql = u"SELECT COALESCE(SUM(m.CANT_MOV), 0) FROM STOCK_MOV m WHERE m.ART_ID = ? "
                      "AND m.DEP_DST_ID IS NULL"_qs;
        if (!filter.isEmpty())
            sql += u" AND "_qs + QString(filter).replace(u"{m}"_qs, u"m"_qs);
        return database.scalar(sql, QVariantList{query.artId} + filterBinds).toDouble();
    }
    // Both sides hold the same placeholders, so the binds go in twice: with a date they are
    // article, deposit, date, article, deposit, date.
    const QVariantList sideBinds = QVariantList{query.artId, query.depId} + filterBinds;
    return database.scalar(u"SELECT "_qs + DepositStockSql(u"?"_qs, u"?"_qs, filter), sideBinds + sideBinds)
        .toDouble();
}

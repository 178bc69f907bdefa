/*
 * Works out stock on hand from signed movement quantities: an article's stock up to a date, the
 * serial numbers in a deposit, those a voucher line may still take, and those in an incoming
 * packet that are already there. A serial number is in stock in a deposit while its movements
 * there add up to more than zero. SerialsAvailablePacket filters the list from SerialsInStock,
 * which replays movements in order to find the entry that counts. SerialsAlreadyInStock needs only
 * the sign of the balance, so it lets SQL do the sum. Both serial queries take their rows from
 * StockExistenceRows.
 */
#include "server/articles/ArticleStock.h"

#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/Database.h"
#include "server/ReadOnlyRunner.h"
#include "server/SqlDialect.h"
#include "server/articles/StockExistence.h"
#include "server/core/RecordSetQuery.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <map>

namespace ArticleStockDetail {
// Bound values per statement, well below every database's limit.
constexpr qsizetype SerialsPerQuery = 500;
} // namespace ArticleStockDetail

double ArticleStockAt(Database& database, int artId, int depId, TDateTime date)
{
    return DepositStock(database, {.artId = artId, .depId = depId, .upTo = date});
}

// Replays the movements instead of summing them in SQL, because the result must name the movement
// that last brought each serial in. A unit entered by movement 10, taken out by 20 and returned by
// 30 has balances 1, 0, 1 and is listed with movement 30, behind units that entered before it.
QList<SerialInStock> SerialsInStock(Database& database, int artId, int depId)
{
    QString sql = u"SELECT m.NRO_SERIE, m.DEP_ID, d.DEP_DSCR, m.STK_MOV_ID, %1, m.CANT_MOV FROM %2 m "
                  "JOIN DEPOSITOS d ON d.DEP_ID = m.DEP_ID WHERE m.ART_ID = ? AND m.NRO_SERIE <> ''"_qs.arg(
                      database.dialect().selectExpression(u"m.FEC_MOV"_qs, ftDate), StockExistenceRows());
    QVariantList binds{artId};
    if (depId > 0) {
        sql += u" AND m.DEP_ID = ?"_qs;
        binds.append(depId);
    }
    // The replay depends on this order: with an exit read before its entry, the wrong movement
    // could be kept as the one that brought the unit in.
    sql += u" ORDER BY m.STK_MOV_ID"_qs;
    struct Balance
    {
        SerialInStock serial;
        double quantity = 0;
    };
    QHash<QString, Balance> balances; // by deposit and serial number
    database.select(sql, binds, [&](const QSqlQuery& query) {
        const QString serial = query.value(0).toString();
        const int deposit = query.value(1).toInt();
        // The separator keeps the keys apart: without it, deposit 1 with serial 23 and deposit 12
        // with serial 3 would both give 123.
        Balance& balance = balances[QString::number(deposit) + u'\x1f' + serial];
        const double quantity = query.value(5).toDouble();
        // Only a movement that lifts the balance from zero or less to above zero is recorded as
        // the entry; a further entry on a positive balance leaves the recorded one in place.
        if (balance.quantity <= 0 && balance.quantity + quantity > 0)
            balance.serial = {serial, deposit, query.value(2).toString(), query.value(3).toInt(),
                              SqlDialect::parseDateTimeText(query.value(4).toString(), u"FEC_MOV"_qs)};
        balance.quantity += quantity;
    });
    // QHash gives no dependable order, so a map keyed by movement id restores first in, first out.
    std::map<int, SerialInStock> byEntry;
    for (const Balance& balance : std::as_const(balances))
        if (balance.quantity > 0)
            byEntry.emplace(balance.serial.stkMovId, balance.serial);
    QList<SerialInStock> serials;
    for (const auto& [entry, serial] : byEntry)
        serials.append(serial);
    return serials;
}

QByteArray SerialsAvailablePacket(Database& database, int artId, int depId, double quantity, const Variant& taken)
{
    QList<SerialInStock> serials = SerialsInStock(database, artId, depId);
    if (taken.isArray()) {
        QSet<QString> takenSerials;
        for (const Variant& serial : taken.array())
            if (!serial.isEmptyOrNull())
                takenSerials.insert(serial.toString().trimmed());
        serials.removeIf([&](const SerialInStock& serial) { return takenSerials.contains(serial.serial); });
    } else if (!taken.isEmptyOrNull()) {
        // Clamped to the list: 5 taken with 3 in stock removes all three, and a negative quantity
        // removes none. The oldest entries go first.
        serials.remove(0, qBound<qsizetype>(0, qsizetype(taken.toDouble()), serials.size()));
    }
    ReadOnlyRows rows;
    rows.columns = {u"STK_MOV_ID"_qs, u"FEC_MOV"_qs, u"DEP_DSCR"_qs, u"NRO_SERIE"_qs, u"DEP_ID"_qs, u"SELEC"_qs};
    for (const SerialInStock& serial : serials) {
        // The size is read before the append, so it counts the rows already out: with quantity 2,
        // sizes 0 and 1 give S and size 2 gives N.
        const bool chosen = rows.rows.size() < quantity;
        rows.rows.append({Variant(serial.stkMovId), Variant(serial.entered), Variant(serial.depDscr),
                          Variant(serial.serial), Variant(serial.depId), Variant(chosen ? u"S"_qs : u"N"_qs)});
    }
    return ReadOnlyRowsPacket(rows);
}

Variant SerialsAlreadyInStock(Database& database, const QByteArray& movements)
{
    using ArticleStockDetail::SerialsPerQuery;
    const DataPacket packet = decodePacket(movements);
    if (packet.levels.isEmpty())
        throw Exception(u"El paquete de movimientos de stock está vacío."_qs);
    const RecordStore& store = packet.levels.front().store;
    const int articleField = store.indexOf(u"ART_ID");
    const int serialField = store.indexOf(u"NRO_SERIE");
    // This field may be missing, unlike the two checked below; without it every row counts as
    // entering.
    const int quantityField = store.indexOf(u"CANT");
    if (articleField < 0 || serialField < 0)
        throw Exception(u"El paquete de movimientos de stock debe traer ART_ID y NRO_SERIE."_qs);

    QHash<int, QSet<QString>> entering; // serial numbers by article
    for (int r = 0; r < store.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        if (store.isNull(row, articleField) || store.isNull(row, serialField))
            continue;
        // A null, zero or negative quantity brings nothing in, so its serial number cannot clash
        // with stock.
        if (quantityField >= 0 && (store.isNull(row, quantityField) || store.value(row, quantityField).toDouble() <= 0))
            continue;
        const QString serial = store.value(row, serialField).toString().trimmed();
        if (!serial.isEmpty())
            entering[store.value(row, articleField).toInt()].insert(serial);
    }

    ReadOnlyRows rows;
    rows.columns = {u"ART_ID"_qs, u"COD_ART"_qs, u"DESCRIPCION"_qs, u"NRO_SERIE"_qs, u"DEP_ID"_qs, u"DEP_DSCR"_qs};
    for (auto article = entering.cbegin(); article != entering.cend(); ++article) {
        QString code, description;
        database.select(u"SELECT COD_ART, DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {article.key()},
                        [&](const QSqlQuery& query) {
                            code = query.value(0).toString();
                            description = query.value(1).toString();
                        });
        // Only the numbers entering are looked up, through the article's
        // serial index: an article with many stored serials costs no more.
        QStringList serials(article->cbegin(), article->cend());
        // A QSet has no fixed order; sorting makes the batches the same for the same serial
        // numbers.
        serials.sort();
        for (qsizetype first = 0; first < serials.size(); first += SerialsPerQuery) {
            const QStringList some = serials.mid(first, SerialsPerQuery);
            // The article goes first because its placeholder stands before the IN list; 1200
            // serials run as batches of 500, 500 and 200.
            QVariantList binds{article.key()};
            for (const QString& serial : some)
                binds.append(serial);
            QStringList marks(some.size(), u"?"_qs);
            // A unit transferred counts in its destination, not in its origin.
            database.select(u"SELECT m.NRO_SERIE, m.DEP_ID, d.DEP_DSCR FROM "_qs + StockExistenceRows()
                                + u" m JOIN DEPOSITOS d ON d.DEP_ID = m.DEP_ID WHERE m.ART_ID = ? AND m.NRO_SERIE IN (%1) GROUP BY m.NRO_SERIE, "
                            "m.DEP_ID, d.DEP_DSCR HAVING SUM(m.CANT_MOV) > 0 ORDER BY MIN(m.STK_MOV_ID)"_qs.arg(
                                marks.join(u", "_qs)),
                            binds, [&](const QSqlQuery& query) {
                                rows.rows.append({Variant(article.key()), Variant(code), Variant(description),
                                                  Variant(query.value(0).toString()), Variant(query.value(1).toInt()),
                                                  Variant(query.value(2).toString())});
                            });
        }
    }
    return Variant::arrayOf({Variant(!rows.rows.isEmpty()), Variant(ReadOnlyRowsPacket(rows))});
}

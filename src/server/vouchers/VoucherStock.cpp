#include "server/vouchers/VoucherStock.h"

#include "common/DateTime.h"
#include "common/StockVoucherLines.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/articles/StockExistence.h"
#include "server/vouchers/VoucherDeltaRows.h"
#include "server/vouchers/VoucherReturns.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QSqlQuery>

#include <cmath>
#include <set>

namespace VoucherStockDetail {

// Whether the article is kept by serial number. On PostgreSQL such an
// article's goods row stays locked to the end of the save, so that two
// vouchers taking the same serial number at once are checked one after the
// other; a voucher's save has locked them all already (LockStockArticles),
// in the order that keeps two saves from waiting for each other.
bool keptBySerial(Database& database, qint64 article)
{
    if (database.scalar(u"SELECT SERIAL FROM MERCADERIA WHERE ART_ID = ?"_qs, {article}).toString() != u"S")
        return false;
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT ART_ID FROM MERCADERIA WHERE ART_ID = ? FOR UPDATE"_qs, {article});
    return true;
}

QString articleName(Database& database, qint64 article)
{
    QString name;
    database.select(u"SELECT COD_ART, DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {article},
                    [&name](const QSqlQuery& found) {
                        name = found.value(0).toString().trimmed() + u" - "_qs + found.value(1).toString().trimmed();
                    });
    return name.isEmpty() ? QString::number(article) : name;
}

bool isDeposit(Database& database, const Variant& deposit)
{
    return deposit.isNumeric()
           && database.scalar(u"SELECT COUNT(*) FROM DEPOSITOS WHERE DEP_ID = ?"_qs, {deposit.toInt()}).toInt() > 0;
}

// Stock lives in a deposit: a line of a computer without one (DEP_ID -1)
// cannot move any, and the clerk must learn which article asked for it.
void requireDeposit(ApplyRow& row, qint64 article)
{
    if (!isDeposit(row.database, row.current(u"DEP_ID"_qs)))
        throw Exception(u"El artículo %1 mueve stock sin un depósito: elija el depósito del comprobante."_qs.arg(
            articleName(row.database, article)));
}

// A transfer takes the goods out of its deposit into another real one.
void checkTransfer(ApplyRow& row, double quantity)
{
    const Variant destination = row.current(u"DEP_DST_ID"_qs);
    if (destination.isEmptyOrNull())
        return;
    if (!isDeposit(row.database, destination))
        throw Exception(u"El depósito destino %1 no existe."_qs.arg(destination.toInt()));
    if (destination.toInt() == row.current(u"DEP_ID"_qs).toInt())
        throw Exception(u"El depósito destino no puede ser el mismo que el depósito origen."_qs);
    if (quantity >= 0)
        throw Exception(u"Una transferencia debe sacar la mercadería del depósito origen."_qs);
}

constexpr int InitialStockProcess = 40;
constexpr int StockAdjustmentProcess = 42;
constexpr int InternalDeliveryProcess = 86;

struct StockVoucherLine
{
    bool setsExistence = false; // a line of an initial-stock or adjustment voucher
    double stated = 0;          // the existence it states
    bool moved = false;         // some movement of it is written already
};

StockVoucherLine stockVoucherLine(Database& database, const Variant& line)
{
    StockVoucherLine found;
    if (!line.isNumeric() || line.toInt64() <= 0)
        return found;
    database.select(u"SELECT l.CANT, d.PRC_ID FROM CBTE_DET l JOIN CBTES c ON c.CBTE_ID = l.CBTE_ID "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE l.CBTEDET_ID = ?"_qs,
                    {line.toInt64()}, [&](const QSqlQuery& row) {
                        const int process = row.value(1).toInt();
                        found.setsExistence = process == InitialStockProcess || process == StockAdjustmentProcess;
                        found.stated = row.value(0).toDouble();
                    });
    if (found.setsExistence)
        found.moved = database.scalar(u"SELECT COUNT(*) FROM STOCK_MOV WHERE CBTEDET_ID = ?"_qs, {line.toInt64()})
                          .toInt()
                      > 0;
    return found;
}

// A stock voucher's line first takes out what the deposit held when the
// clerk opened it, then puts in the stated quantity. What it takes out is the
// deposit's stock at the voucher's date as stored now, so that whatever
// moved meanwhile the deposit ends at the quantity stated. A line that the
// client saw empty sends only its entry: if the deposit holds something by
// now, the line no longer says what it would leave, and is refused.
void takeOutStoredExistence(ApplyRow& row, qint64 article, double quantity)
{
    if (row.kind != ApplyKind::Insert || !row.current(u"DEP_DST_ID"_qs).isEmptyOrNull())
        return;
    const StockVoucherLine line = stockVoucherLine(row.database, row.current(u"CBTEDET_ID"_qs));
    if (!line.setsExistence || line.moved)
        return;
    const Variant date = row.current(u"FEC_MOV"_qs);
    const double stored = DepositStock(row.database, {.artId = int(article),
                                                      .depId = row.current(u"DEP_ID"_qs).toInt(),
                                                      .upTo = date.isEmptyOrNull() ? TDateTime() : date.toDateTime()});
    const bool isEntry = std::abs(quantity - line.stated) <= StockTolerance && line.stated > StockTolerance;
    if (!isEntry) {
        row.values.insert(u"CANT_MOV"_qs, stored == 0 ? 0.0 : -stored);
        return;
    }
    if (std::abs(stored) > StockTolerance && std::abs(stored + line.stated) > StockTolerance)
        throw Exception(u"La existencia de %1 en el depósito cambió mientras se cargaba el comprobante: "
                        "vuelva a cargar el artículo."_qs.arg(articleName(row.database, article)));
}

// The day the goods of a voucher's line move is the voucher's issue date as
// stored, whatever day the client copied when the line was added.
void takeVoucherDate(ApplyRow& row)
{
    const Variant line = row.current(u"CBTEDET_ID"_qs);
    if (!line.isNumeric() || line.toInt64() <= 0)
        return;
    const QVariant issued =
        row.database.scalar(u"SELECT %1 FROM CBTE_DET l JOIN CBTES c ON c.CBTE_ID = l.CBTE_ID WHERE l.CBTEDET_ID = ?"_qs
                                .arg(row.database.dialect().selectExpression(u"c.FEC_EMISION"_qs, ftDate)),
                            {line.toInt64()});
    if (issued.isNull() || issued.toString().isEmpty())
        return;
    row.values.insert(u"FEC_MOV"_qs, SqlDialect::parseDateTimeText(issued.toString(), u"FEC_EMISION"_qs).datePart());
}

} // namespace VoucherStockDetail

void StockMovementRule(ApplyRow& row)
{
    using namespace VoucherStockDetail;
    if (row.kind == ApplyKind::Delete)
        return;
    if (row.kind == ApplyKind::Insert) {
        WriteSessionUser(row);
        row.values.insert(u"FEC_ALTA"_qs, TDateTime::now());
        if (row.current(u"FEC_MOV"_qs).isEmptyOrNull())
            row.values.insert(u"FEC_MOV"_qs, TDateTime::today());
    } else {
        row.values.insert(u"USR_ID"_qs, row.oldValues.value(u"USR_ID"_qs));
    }
    takeVoucherDate(row);
    const auto number = [&row](const QString& field) {
        const Variant value = row.current(field);
        return value.isEmptyOrNull() ? 0.0 : value.toDouble();
    };
    const qint64 article = qint64(number(u"ART_ID"_qs));
    const double quantity = number(u"CANT_MOV"_qs);
    requireDeposit(row, article);
    checkTransfer(row, quantity);
    if (!keptBySerial(row.database, article)) {
        takeOutStoredExistence(row, article, quantity);
        return;
    }
    // Our own text: a serial-numbered article moves whole units, one per number.
    if (std::abs(std::abs(quantity) - 1) > StockTolerance)
        throw Exception(u"La cantidad de un artículo con Nros. de Serie debe ser entera."_qs);
    const Variant sentSerial = row.current(u"NRO_SERIE"_qs);
    const QString serial = sentSerial.isEmptyOrNull() ? QString() : sentSerial.toString().trimmed();
    if (serial.isEmpty()) {
        // Returned goods come back one by one without their numbers, which
        // the clerk then sets in the stock query.
        const Variant line = row.current(u"CBTEDET_ID"_qs);
        if (quantity > 0 && line.isNumeric() && IsReturnsNoteLine(row.database, line.toInt64()))
            return;
        throw Exception(u"Debe ingresar el número de serie del artículo."_qs);
    }
    row.values.insert(u"NRO_SERIE"_qs, serial);
    if (quantity >= 0)
        return;
    const Variant own = row.current(u"STK_MOV_ID"_qs);
    const double inStock = DepositStock(
        row.database, {.artId = int(article),
                       .depId = int(number(u"DEP_ID"_qs)),
                       .serial = serial,
                       .exceptMovement = own.isNumeric() && own.toInt64() > 0 ? own.toInt64() : qint64(0)});
    if (inStock + quantity < -StockTolerance)
        throw Exception(u"El número de serie %1 ya no está en stock."_qs.arg(serial));
}

void LockStockArticles(Database& database, const DataPacket& delta)
{
    if (!database.dialect().isPostgres() || delta.levels.isEmpty())
        return;
    std::set<qint64> articles; // ascending
    std::set<qint64> transferred;
    for (const QStringView lines : {u"qrCbteDet", u"qrRecDet"}) {
        const int stock = NestedDeltaLevel(delta, NestedDeltaLevel(delta, 0, lines), u"qrStockMov");
        for (const WrittenRow& row : WrittenDeltaRows(delta, stock)) {
            const Variant article = WrittenDeltaValue(delta, stock, row, u"ART_ID");
            if (!article.isNumeric() || article.type() == VarType::Double)
                continue;
            articles.insert(article.toInt64());
            if (!WrittenDeltaValue(delta, stock, row, u"DEP_DST_ID").isEmptyOrNull())
                transferred.insert(article.toInt64());
        }
    }
    if (articles.empty())
        return;
    // One statement for the whole voucher; the lists are padded to a power of
    // two (repeating their last key) so that the texts the connection
    // prepares stay few. Rows are locked as the ORDER BY returns them.
    const auto marks = [](const std::set<qint64>& ids, QVariantList& binds) {
        qsizetype size = 1;
        while (size < qsizetype(ids.size()))
            size *= 2;
        for (const qint64 id : ids)
            binds.append(id);
        for (qsizetype padding = qsizetype(ids.size()); padding < size; ++padding)
            binds.append(*ids.rbegin());
        return QStringList(size, u"?"_qs).join(u", "_qs);
    };
    QVariantList binds;
    QString sql = u"SELECT ART_ID FROM MERCADERIA WHERE ART_ID IN (%1) AND (SERIAL = 'S'"_qs.arg(marks(articles, binds));
    if (!transferred.empty())
        sql += u" OR ART_ID IN (%1)"_qs.arg(marks(transferred, binds));
    database.select(sql + u") ORDER BY ART_ID FOR UPDATE"_qs, binds, [](const QSqlQuery&) {});
}

void CheckTransferredStock(Database& database, qint64 cbteId)
{
    std::set<std::pair<int, int>> origins; // article and deposit, ascending
    database.select(u"SELECT DISTINCT m.ART_ID, m.DEP_ID FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = m.CBTEDET_ID "
                    "WHERE d.CBTE_ID = ? AND m.DEP_DST_ID IS NOT NULL"_qs,
                    {cbteId},
                    [&](const QSqlQuery& found) { origins.emplace(found.value(0).toInt(), found.value(1).toInt()); });
    for (const auto& [article, deposit] : origins)
        if (DepositStock(database, {.artId = article, .depId = deposit}) < -StockTolerance)
            throw Exception(u"Stock insuficiente en el depósito."_qs);
}

void CheckStockVoucherHasLines(Database& database, qint64 cbteId)
{
    using namespace VoucherStockDetail;
    const int process = database
                            .scalar(u"SELECT d.PRC_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                    "WHERE c.CBTE_ID = ?"_qs,
                                    {cbteId})
                            .toInt();
    if (process != InitialStockProcess && process != StockAdjustmentProcess && process != InternalDeliveryProcess)
        return;
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {cbteId}).toInt() == 0)
        throw Exception(StockVoucherWithoutLines());
}

void CheckEnteredSerials(Database& database, qint64 cbteId)
{
    using namespace VoucherStockDetail;
    QList<std::pair<qint64, QString>> entered;
    database.select(u"SELECT DISTINCT m.ART_ID, m.NRO_SERIE FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = "
                    "m.CBTEDET_ID WHERE d.CBTE_ID = ? AND m.CANT_MOV > 0 AND m.NRO_SERIE <> ''"_qs,
                    {cbteId}, [&](const QSqlQuery& found) {
                        entered.append({found.value(0).toLongLong(), found.value(1).toString()});
                    });
    // Counted over every deposit, where a transfer takes out what it puts in,
    // once the voucher's own exits (an adjustment's) are written too.
    for (const auto& [article, serial] : entered)
        if (DepositStock(database, {.artId = int(article), .depId = 0, .serial = serial}) > 1 + StockTolerance)
            throw Exception(u"El número de serie %1 de %2 ya está en stock."_qs.arg(serial, articleName(database, article)));
}

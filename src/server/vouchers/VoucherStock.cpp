#include "server/vouchers/VoucherStock.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/vouchers/VoucherDeltaRows.h"
#include "server/vouchers/VoucherReturns.h"

#include <QSqlQuery>

#include <set>

namespace VoucherStockDetail {

// Whether the article is kept by serial number. On PostgreSQL such an
// article's goods row stays locked to the end of the save, so that two
// vouchers taking the same serial number at once are checked one after the
// other; a voucher's save has locked them all already (LockSerialArticles),
// in the order that keeps two saves from waiting for each other.
bool keptBySerial(Database& database, qint64 article)
{
    if (database.scalar(u"SELECT SERIAL FROM MERCADERIA WHERE ART_ID = ?"_qs, {article}).toString() != u"S")
        return false;
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT ART_ID FROM MERCADERIA WHERE ART_ID = ? FOR UPDATE"_qs, {article});
    return true;
}

// Stock lives in a deposit: a line of a computer without one (DEP_ID -1)
// cannot move any, and the clerk must learn which article asked for it.
void requireDeposit(ApplyRow& row, qint64 article)
{
    const Variant deposit = row.current(u"DEP_ID"_qs);
    if (deposit.isNumeric()
        && row.database.scalar(u"SELECT COUNT(*) FROM DEPOSITOS WHERE DEP_ID = ?"_qs, {deposit.toInt()}).toInt() > 0)
        return;
    QString name;
    row.database.select(u"SELECT COD_ART, DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {article},
                        [&name](const QSqlQuery& found) {
                            name = found.value(0).toString().trimmed() + u" - "_qs + found.value(1).toString().trimmed();
                        });
    if (name.isEmpty())
        name = QString::number(article);
    throw Exception(u"El artículo %1 mueve stock sin un depósito: elija el depósito del comprobante."_qs.arg(name));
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
    const auto number = [&row](const QString& field) {
        const Variant value = row.current(field);
        return value.isEmptyOrNull() ? 0.0 : value.toDouble();
    };
    const qint64 article = qint64(number(u"ART_ID"_qs));
    requireDeposit(row, article);
    if (!keptBySerial(row.database, article))
        return;
    const Variant sentSerial = row.current(u"NRO_SERIE"_qs);
    const QString serial = sentSerial.isEmptyOrNull() ? QString() : sentSerial.toString().trimmed();
    if (serial.isEmpty()) {
        // Returned goods come back one by one without their numbers, which
        // the clerk then sets in the stock query.
        const Variant line = row.current(u"CBTEDET_ID"_qs);
        if (number(u"CANT_MOV"_qs) > 0 && line.isNumeric() && IsReturnsNoteLine(row.database, line.toInt64()))
            return;
        throw Exception(u"Debe ingresar el número de serie del artículo."_qs);
    }
    row.values.insert(u"NRO_SERIE"_qs, serial);
    const double quantity = number(u"CANT_MOV"_qs);
    if (quantity >= 0)
        return;
    const Variant own = row.current(u"STK_MOV_ID"_qs);
    const double inStock =
        row.database
            .scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ? "
                    "AND NRO_SERIE = ? AND STK_MOV_ID <> ?"_qs,
                    {QVariant(article), int(number(u"DEP_ID"_qs)), serial,
                     QVariant(own.isNumeric() && own.toInt64() > 0 ? own.toInt64() : qint64(0))})
            .toDouble();
    if (inStock + quantity < -0.00005)
        throw Exception(u"El número de serie %1 ya no está en stock."_qs.arg(serial));
}

void LockSerialArticles(Database& database, const DataPacket& delta)
{
    if (!database.dialect().isPostgres() || delta.levels.isEmpty())
        return;
    std::set<qint64> articles; // ascending
    for (const QStringView lines : {u"qrCbteDet", u"qrRecDet"}) {
        const int stock = NestedDeltaLevel(delta, NestedDeltaLevel(delta, 0, lines), u"qrStockMov");
        for (const WrittenRow& row : WrittenDeltaRows(delta, stock)) {
            const Variant article = WrittenDeltaValue(delta, stock, row, u"ART_ID");
            if (article.isNumeric() && article.type() != VarType::Double)
                articles.insert(article.toInt64());
        }
    }
    for (const qint64 article : articles)
        database.scalar(u"SELECT ART_ID FROM MERCADERIA WHERE ART_ID = ? AND SERIAL = 'S' FOR UPDATE"_qs, {article});
}

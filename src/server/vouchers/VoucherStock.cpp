#include "server/vouchers/VoucherStock.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"

#include <QSqlQuery>

namespace VoucherStockDetail {

// Whether the article is kept by serial number. On PostgreSQL the goods row
// stays locked to the end of the save, so that two vouchers taking the same
// serial number at once are checked one after the other (SQLite's single
// writer already orders them).
bool keptBySerial(Database& database, qint64 article)
{
    const QString lock = database.dialect().isPostgres() ? u" FOR UPDATE"_qs : QString();
    return database.scalar(u"SELECT SERIAL FROM MERCADERIA WHERE ART_ID = ?"_qs + lock, {article}).toString() == u"S";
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
    if (serial.isEmpty())
        throw Exception(u"Debe ingresar el número de serie del artículo."_qs);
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

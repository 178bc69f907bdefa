#include "server/vouchers/VoucherReturns.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/vouchers/VoucherDeltaRows.h"

#include <QSqlQuery>
#include <QString>

#include <map>
#include <set>

namespace VoucherReturnsDetail {

// Quantities carry four decimals.
constexpr double Tolerance = 0.00005;
constexpr int CancelsRelation = 1;

QString articleName(Database& database, qint64 article)
{
    QString name;
    database.select(u"SELECT COD_ART, DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {article},
                    [&name](const QSqlQuery& found) {
                        name = found.value(0).toString().trimmed() + u" - "_qs + found.value(1).toString().trimmed();
                    });
    return name.isEmpty() ? QString::number(article) : name;
}

// Quantity by article of the voucher's lines.
std::map<qint64, double> quantities(Database& database, const QString& sql, const QVariantList& binds)
{
    std::map<qint64, double> byArticle;
    database.select(sql, binds, [&byArticle](const QSqlQuery& row) {
        byArticle[row.value(0).toLongLong()] += row.value(1).toDouble();
    });
    return byArticle;
}

} // namespace VoucherReturnsDetail

void CheckReturnedQuantities(Database& database, qint64 cbteId)
{
    using namespace VoucherReturnsDetail;
    const QVariant process = database.scalar(
        u"SELECT d.PRC_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs, {cbteId});
    if (process.isNull() || (process.toInt() != ReturnsProcess && process.toInt() != ProviderReturnsProcess))
        return;
    const QVariant invoice = database.scalar(
        u"SELECT MIN(CBTE_REL_ID) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTEREL_CLASIF_ID = ?"_qs,
        {cbteId, CancelsRelation});
    if (invoice.isNull())
        throw Exception(u"La nota de crédito por devolución debe indicar la factura de la que se devuelven los "
                        "artículos."_qs);
    // Two notes against one invoice are judged one after the other.
    LockReturnedInvoice(database, invoice.toLongLong());
    const bool sameParty =
        database.scalar(u"SELECT COUNT(*) FROM CBTES i JOIN CBTES n ON n.ID = i.ID JOIN CBTE_DEF di ON "
                        "di.CBTEDEF_ID = i.CBTEDEF_ID JOIN CBTE_DEF dn ON dn.CBTEDEF_ID = n.CBTEDEF_ID "
                        "WHERE i.CBTE_ID = ? AND n.CBTE_ID = ? AND i.CBTE_EST_ID > 0 AND di.BZO_ID = dn.BZO_ID"_qs,
                        {invoice, cbteId})
            .toInt()
        > 0;
    if (!sameParty)
        throw Exception(u"La factura de la devolución no es un comprobante vigente del %1."_qs.arg(
            process.toInt() == ProviderReturnsProcess ? u"proveedor"_qs : u"cliente"_qs));

    const QString linesOf = u"SELECT ART_ID, CANT FROM CBTE_DET WHERE CBTE_ID = ?"_qs;
    const std::map<qint64, double> returned = quantities(database, linesOf, {cbteId});
    if (returned.empty())
        throw Exception(u"La nota de crédito por devolución no tiene artículos devueltos."_qs);
    const std::map<qint64, double> sold = quantities(database, linesOf, {invoice});
    const std::map<qint64, double> earlier = quantities(
        database,
        u"SELECT l.ART_ID, l.CANT FROM CBTE_DET l JOIN CBTES n ON n.CBTE_ID = l.CBTE_ID "
        "JOIN CBTE_DEF d ON d.CBTEDEF_ID = n.CBTEDEF_ID JOIN CBTE_CBTE r ON r.CBTE_ID = n.CBTE_ID "
        "WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = ? AND d.PRC_ID = ? AND n.CBTE_EST_ID > 0 "
        "AND n.CBTE_ID <> ?"_qs,
        {invoice, CancelsRelation, process, cbteId});
    const QVariant notReturned =
        database.scalar(u"SELECT MIN(ART_ID) FROM CBTE_DET WHERE CBTE_ID = ? AND NOT (CANT > 0)"_qs, {cbteId});
    if (!notReturned.isNull())
        throw Exception(u"La cantidad a devolver del artículo %1 debe ser mayor que 0."_qs.arg(
            articleName(database, notReturned.toLongLong())));
    for (const auto& [article, quantity] : returned) {
        const auto soldOne = sold.find(article);
        const double invoiced = soldOne == sold.end() ? 0 : soldOne->second;
        const auto earlierOne = earlier.find(article);
        const double taken = earlierOne == earlier.end() ? 0 : earlierOne->second;
        if (taken + quantity > invoiced + Tolerance)
            throw Exception(u"La cantidad a devolver del artículo %1 excede lo que la factura tiene por devolver (%2)."_qs
                                .arg(articleName(database, article))
                                .arg(QString::number(std::max(invoiced - taken, 0.0), 'f', 2)));
    }
}

void LockReturnedInvoice(Database& database, qint64 invoiceId)
{
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_ID = ? FOR UPDATE"_qs, {invoiceId});
}

void LockReturnedInvoices(Database& database, const DataPacket& delta)
{
    using namespace VoucherReturnsDetail;
    if (!database.dialect().isPostgres() || delta.levels.isEmpty())
        return;
    const int relations = NestedDeltaLevel(delta, 0, u"qrCbteCbte");
    std::set<qint64> invoices; // ascending
    for (const WrittenRow& row : WrittenDeltaRows(delta, relations)) {
        const Variant kind = WrittenDeltaValue(delta, relations, row, u"CBTEREL_CLASIF_ID");
        const Variant invoice = WrittenDeltaValue(delta, relations, row, u"CBTE_REL_ID");
        if (kind.isNumeric() && kind.toInt() == CancelsRelation && invoice.isNumeric())
            invoices.insert(invoice.toInt64());
    }
    for (const qint64 invoice : invoices)
        LockReturnedInvoice(database, invoice);
}

bool IsReturnsNoteLine(Database& database, qint64 cbteDetId)
{
    return database
               .scalar(u"SELECT d.PRC_ID FROM CBTE_DET l JOIN CBTES c ON c.CBTE_ID = l.CBTE_ID "
                       "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE l.CBTEDET_ID = ?"_qs,
                       {cbteDetId})
               .toInt()
        == ReturnsProcess;
}

/*
 * Holds a stored invoice against the rental and service liquidations it is related to and throws
 * on the first difference. relationsOf finds the liquidations, concepts and invoiceLines load the
 * two sides into the same Billed form at the same decimals, and checkRelation pairs them one to
 * one. Apart from the delta test for new vouchers, everything is read back from the database, so
 * the invoice's lines, taxes and relations must be written before the check runs. An invoice
 * related to no such liquidation passes.
 */
#include "server/services/SettlementInvoiceLines.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/services/RentalSettlementSchema.h"
#include "server/services/ServiceSettlementSchema.h"
#include "server/vouchers/VoucherDeltaRows.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace SettlementInvoiceLinesDetail {

constexpr int DefaultDecimals = 2;

struct Relation
{
    qint64 settlement = 0;
    qint64 rental = 0;
    int process = 0;
    // Taken from the invoice's own header, not the liquidation's: it picks out of a liquidation
    // with many clients the concepts this invoice has to bill.
    qint64 client = 0;
    int decimals = DefaultDecimals;
};

// One billed amount: a liquidation concept or an invoice line, with its non-zero taxes
// by tax, sorted, at the invoice's decimals.
struct Billed
{
    qint64 article = 0;
    QString text;
    Currency amount;
    QList<std::pair<int, Currency>> taxes;
    // Set once an invoice line has claimed this concept, so two identical lines need two identical
    // concepts.
    bool taken = false;

    // The text is left out, so a reworded description still matches. Taxes compare position by
    // position, which holds only after sortTaxes has run on both sides.
    bool sameAs(const Billed& other) const
    {
        return article == other.article && amount == other.amount && taxes == other.taxes;
    }
};

QString amountColumn(const Database& database, const QString& column)
{
    return database.dialect().selectExpression(column, ftBCD);
}

QList<Relation> relationsOf(Database& database, qint64 invoiceId)
{
    QList<Relation> relations;
    // The process is tested on the related voucher (L), so relations to other kinds of voucher
    // drop out, while client and decimals come from the invoice (I).
    database.select(
        u"SELECT R.CBTE_REL_ID, R.ALQUILER_ID, D.PRC_ID, I.ID, T.CANT_DEC FROM CBTE_CBTE R "
        "JOIN CBTES L ON L.CBTE_ID = R.CBTE_REL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = L.CBTEDEF_ID "
        "JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID LEFT JOIN TALONARIOS T ON T.TAL_ID = I.TAL_ID "
        "WHERE R.CBTE_ID = ? AND D.PRC_ID IN (?, ?) ORDER BY R.CBTE_CBTE_ID"_qs,
        {invoiceId, RentalSettlementProcess, ServiceSettlementProcess}, [&](const QSqlQuery& row) {
            Relation relation;
            relation.settlement = row.value(0).toLongLong();
            relation.rental = row.value(1).toLongLong();
            relation.process = row.value(2).toInt();
            relation.client = row.value(3).toLongLong();
            // An invoice without a book gets a null CANT_DEC from the left join, and null reads as
            // 0. Both that and a stored 0 keep the default of 2.
            if (row.value(4).toInt() >= 1)
                relation.decimals = row.value(4).toInt();
            relations.append(relation);
        });
    return relations;
}

// At 2 decimals 10.125 becomes 10.13 and -10.125 becomes -10.13. A book set to more than four
// decimals is rounded at four.
Currency rounded(Currency amount, int decimals) { return amount.roundedHalfAwayFromZero(std::min(decimals, 4)); }

void sortTaxes(QList<Billed>& billed)
{
    // The amount breaks ties, so a tax that appears twice on a line, say with 3.00 and 1.00, comes
    // out in the same order on both sides whatever order the database returned.
    for (Billed& one : billed)
        std::sort(one.taxes.begin(), one.taxes.end(),
                  [](const auto& a, const auto& b) { return std::pair(a.first, a.second.raw()) < std::pair(b.first, b.second.raw()); });
}

// What the liquidation holds to bill for the rent or the client.
QList<Billed> concepts(Database& database, const Relation& relation)
{
    QList<Billed> concepts;
    // Maps a line's id to its position in the list, so the tax query can find the concept its rows
    // belong to. Positions stay right while the list grows, where pointers to its elements might
    // not.
    QHash<qint64, int> byLine;
    const bool rent = relation.process == RentalSettlementProcess;
    // Amounts of 0 or below are not loaded, so the invoice is never asked to include them. The two
    // statements take three and two parameters, and the binds below must keep their order.
    const QString sql =
        rent ? u"SELECT CBTE_LIQ_ALQ_ID, ART_ID, TEXTO, %1 FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ? AND ALQUILER_ID = ? "
               "AND CLI_FACT_ID = ? AND IMPORTE > 0 ORDER BY CBTE_LIQ_ALQ_ID"_qs
             : u"SELECT CBTE_LIQ_SERV_ID, ART_ID, TEXTO, %1 FROM CBTE_LIQ_SERV WHERE CBTE_ID = ? AND CLI_ID = ? "
               "AND IMPORTE > 0 ORDER BY CBTE_LIQ_SERV_ID"_qs;
    const QVariantList binds = rent ? QVariantList{relation.settlement, relation.rental, relation.client}
                                    : QVariantList{relation.settlement, relation.client};
    database.select(sql.arg(amountColumn(database, u"IMPORTE"_qs)), binds, [&](const QSqlQuery& row) {
        byLine.insert(row.value(0).toLongLong(), int(concepts.size()));
        concepts.append({row.value(1).toLongLong(), row.value(2).toString(),
                         rounded(StoredAmount(database, row.value(3), u"IMPORTE"_qs), relation.decimals), {}});
    });
    // A rent's concepts keep an empty tax list. invoiceLines does the same for a rent, and so the
    // tax comparison in sameAs holds for it.
    if (!rent)
        database.select(u"SELECT T.CBTE_LIQ_SERV_ID, T.IMPTO_ID, %1 FROM CBTE_LIQ_SERV_IMPTO T JOIN CBTE_LIQ_SERV L "
                        "ON L.CBTE_LIQ_SERV_ID = T.CBTE_LIQ_SERV_ID WHERE L.CBTE_ID = ? AND L.CLI_ID = ? "
                        "AND L.IMPORTE > 0"_qs.arg(amountColumn(database, u"T.IMPORTE"_qs)),
                        {relation.settlement, relation.client}, [&](const QSqlQuery& row) {
                            const Currency amount =
                                rounded(StoredAmount(database, row.value(2), u"IMPORTE"_qs), relation.decimals);
                            const auto line = byLine.constFind(row.value(0).toLongLong());
                            // A tax that rounds to nothing, such as 0.004 at 2 decimals, is
                            // dropped here and in invoiceLines, so a stored zero tax equals a
                            // missing one.
                            if (!amount.isZero() && line != byLine.constEnd())
                                concepts[*line].taxes.append({row.value(1).toInt(), amount});
                        });
    sortTaxes(concepts);
    return concepts;
}

// The invoice's stored lines, in the order the clerk reads them; a rent's
// taxes come from its article, not from the liquidation, so only a
// service's are compared.
QList<Billed> invoiceLines(Database& database, qint64 invoiceId, const Relation& relation)
{
    QList<Billed> lines;
    QHash<qint64, int> byLine;
    // The order by id also gives the line number in checkRelation's message, which is the position
    // in this list plus one.
    database.select(u"SELECT CBTEDET_ID, ART_ID, DESCRIPCION, %1, %2 FROM CBTE_DET WHERE CBTE_ID = ? "
                    "ORDER BY CBTEDET_ID"_qs.arg(amountColumn(database, u"PR_NETO"_qs), amountColumn(database, u"CANT"_qs)),
                    {invoiceId}, [&](const QSqlQuery& row) {
                        byLine.insert(row.value(0).toLongLong(), int(lines.size()));
                        // The product is rounded, not the price: 3 units at 10.335 make 31.005 and
                        // then 31.01, while a price rounded first to 10.34 would make 31.02 and
                        // miss the concept.
                        const Currency net = StoredAmount(database, row.value(3), u"PR_NETO"_qs)
                                             * StoredAmount(database, row.value(4), u"CANT"_qs);
                        lines.append({row.value(1).toLongLong(), row.value(2).toString(),
                                      rounded(net, relation.decimals), {}});
                    });
    if (relation.process == ServiceSettlementProcess)
        database.select(u"SELECT T.CBTEDET_ID, T.IMPTO_ID, %1 FROM CBTE_DET_IMPTO T JOIN CBTE_DET D "
                        "ON D.CBTEDET_ID = T.CBTEDET_ID WHERE D.CBTE_ID = ?"_qs.arg(
                            amountColumn(database, u"T.MONTO_IMPTO"_qs)),
                        {invoiceId}, [&](const QSqlQuery& row) {
                            const Currency amount =
                                rounded(StoredAmount(database, row.value(2), u"MONTO_IMPTO"_qs), relation.decimals);
                            const auto line = byLine.constFind(row.value(0).toLongLong());
                            if (!amount.isZero() && line != byLine.constEnd())
                                lines[*line].taxes.append({row.value(1).toInt(), amount});
                        });
    sortTaxes(lines);
    return lines;
}

// Looks only at the relation rows the packet carries, without a query.
bool deltaRelatesVouchers(const DataPacket& delta)
{
    return !WrittenDeltaRows(delta, NestedDeltaLevel(delta, 0, u"qrCbteCbte")).empty();
}

// Matches in both directions. With concepts of 100, 100 and 50 and lines of 100 and 50, both lines
// find a concept, but the second 100 stays untaken and the last loop refuses the invoice.
void checkRelation(Database& database, qint64 invoiceId, const Relation& relation)
{
    QList<Billed> expected = concepts(database, relation);
    const QList<Billed> lines = invoiceLines(database, invoiceId, relation);
    for (int i = 0; i < lines.size(); ++i) {
        // Taking the first free match is enough: concepts that satisfy sameAs for one line are
        // equal to each other in what is compared, so the choice cannot spoil a later line.
        const auto match = std::find_if(expected.begin(), expected.end(),
                                        [&](const Billed& held) { return !held.taken && held.sameAs(lines[i]); });
        if (match == expected.end())
            throw Exception(u"La línea %1 (%2) de la factura, de %3, no sigue ningún concepto a facturar de la "
                            "liquidación %4."_qs.arg(QString::number(i + 1), lines[i].text,
                                                        AmountText(lines[i].amount, relation.decimals),
                                                        QString::number(relation.settlement)));
        match->taken = true;
    }
    // Reached only when the lines have all found a concept; what is still untaken is missing from
    // the invoice. as_const keeps the loop from detaching the shared list.
    for (const Billed& held : std::as_const(expected))
        if (!held.taken)
            throw Exception(u"La factura no incluye el concepto %1, de %2, de la liquidación %3."_qs.arg(
                held.text, AmountText(held.amount, relation.decimals), QString::number(relation.settlement)));
}

} // namespace SettlementInvoiceLinesDetail

void CheckSettlementInvoiceLines(Database& database, const DataPacket& delta, qint64 invoiceId, bool newVoucher)
{
    using namespace SettlementInvoiceLinesDetail;
    // The shortcut is for new vouchers only. A voucher saved again may have been related by an
    // earlier save, which this delta does not show, so its relations are read from the database.
    if (newVoucher && !deltaRelatesVouchers(delta))
        return;
    for (const Relation& relation : relationsOf(database, invoiceId))
        checkRelation(database, invoiceId, relation);
}

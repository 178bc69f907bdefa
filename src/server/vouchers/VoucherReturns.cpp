/*
 * Holds a stored returns credit note to the invoice it cancels and raises an exception at the
 * first rule that fails. CheckReturnedQuantities leads: it finds the invoice through CBTE_CBTE,
 * locks it, compares quantities article by article, and then has checkReturnedAmounts compare
 * prices, line amounts and totals. Both read the note back from the tables, so its header, lines,
 * footer and relation must be written before the check runs. LockReturnedInvoices works earlier,
 * from the delta of a save, and takes the same row locks in ascending order.
 */
#include "server/vouchers/VoucherReturns.h"

#include "common/CurrencyArithmetic.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/VoucherDeltaRows.h"

#include <QSqlQuery>
#include <QString>

#include <map>
#include <set>

namespace VoucherReturnsDetail {

// Quantities carry four decimals.
constexpr double Tolerance = 0.00005;
// Used both in the queries on CBTE_CBTE and to pick rows out of the delta, so the early lock and
// the later check look at the same relations.
constexpr int CancelsRelation = 1;

// Falls back to the bare id when ARTICULOS has no such row, so that a refusal can still point at
// something.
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
    // An article on several lines is added up: lines of 2 and 3 units count as 5, so the limit
    // applies to the voucher as a whole. The sums are doubles, which is why they are compared with
    // Tolerance.
    std::map<qint64, double> byArticle;
    database.select(sql, binds, [&byArticle](const QSqlQuery& row) {
        byArticle[row.value(0).toLongLong()] += row.value(1).toDouble();
    });
    return byArticle;
}

// Shows at least two decimals and up to four, so a unit price of 33.3333 appears in full in a
// message while 12.5 appears as 12.50.
QString amountText(Currency amount) { return FormatCurr(u"#,##0.00##"_qs, amount); }

// The IIBB perception a voucher's footer states (row 1), 0 without one.
Currency statedPerception(Database& database, qint64 cbteId)
{
    const QVariant stored = database.scalar(
        u"SELECT %1 FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 1"_qs.arg(
            database.dialect().selectExpression(u"MONTO_IMPTO"_qs, ftBCD)),
        {cbteId});
    return stored.isValid() ? StoredAmount(database, stored, u"MONTO_IMPTO"_qs) : Currency();
}

// A returns note is worth what the invoice charged for the units that come
// back: each line at a final price the invoice sold its article at, its
// amount that price times the quantity at two decimals, the note's total row
// the sum of its lines, and its amount that sum and the IIBB perception
// credited back, as the invoice charges it (the footer's check holds the
// perception to the rate on the lines' net).
void checkReturnedAmounts(Database& database, qint64 cbteId, const QVariant& invoice)
{
    const SqlDialect& dialect = database.dialect();
    // Prices are kept as raw integers, so the match is exact. An article invoiced on two lines at
    // 100 and 90 may come back at either price, but not at 95.
    std::map<qint64, std::set<qint64>> invoicedPrices; // raw final prices by article
    database.select(u"SELECT ART_ID, %1 FROM CBTE_DET WHERE CBTE_ID = ?"_qs.arg(
                        dialect.selectExpression(u"PR_FINAL_DR"_qs, ftBCD)),
                    {invoice}, [&](const QSqlQuery& row) {
                        invoicedPrices[row.value(0).toLongLong()].insert(
                            StoredAmount(database, row.value(1), u"PR_FINAL_DR"_qs).raw());
                    });
    Currency lines;
    int number = 0;
    database.select(u"SELECT ART_ID, %1, %2, %3 FROM CBTE_DET WHERE CBTE_ID = ? ORDER BY CBTEDET_ID"_qs.arg(
                        dialect.selectExpression(u"CANT"_qs, ftBCD),
                        dialect.selectExpression(u"PR_FINAL_DR"_qs, ftBCD),
                        dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        // Counts lines in key order from 1, only to tell the clerk which line a
                        // refusal is about.
                        ++number;
                        const qint64 article = row.value(0).toLongLong();
                        const Currency cant = StoredAmount(database, row.value(1), u"CANT"_qs);
                        const Currency price = StoredAmount(database, row.value(2), u"PR_FINAL_DR"_qs);
                        const Currency importe = StoredAmount(database, row.value(3), u"IMPORTE"_qs);
                        const auto prices = invoicedPrices.find(article);
                        // An article the invoice does not have is refused here too, with the same
                        // message as a price it was not sold at.
                        if (prices == invoicedPrices.end() || !prices->second.count(price.raw()))
                            throw Exception(u"La línea %1 (%2) devuelve a %3, un precio final al que la factura no "
                                            "vendió el artículo."_qs.arg(number)
                                                .arg(articleName(database, article), amountText(price)));
                        // Rounding is done on each line before adding: 3 units at 33.3333 give
                        // 99.9999, so the line must say 100.00. The comparison has no tolerance,
                        // and the total below is the sum of these rounded amounts.
                        const Currency expected = MultiplyRounded(cant, price, 2);
                        if (importe != expected)
                            throw Exception(u"La línea %1 (%2) tiene un importe de %3, y su cantidad por su precio "
                                            "final da %4."_qs.arg(number)
                                                .arg(articleName(database, article), amountText(importe),
                                                     amountText(expected)));
                        lines += importe;
                    });
    const QVariant stored = database.scalar(
        u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(dialect.selectExpression(u"IMPORTE"_qs, ftBCD)), {cbteId});
    const Currency importe = StoredAmount(database, stored, u"IMPORTE"_qs);
    const Currency perception = statedPerception(database, cbteId);
    // Only a footer computed from the lines has its perception checked.
    if (perception != Currency()
        && database.scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = ?"_qs,
                           {cbteId, FooterSubtotalOrder})
                   .toInt()
               == 0)
        throw Exception(u"La nota de crédito devuelve una percepción de IIBB sin el pie calculado de sus líneas."_qs);
    // The header includes the perception and the lines do not: lines of 1000 with a perception of
    // 30 need a header of 1030. Without a perception the header must equal the lines exactly.
    if (importe != lines + perception)
        throw Exception(perception == Currency()
                            ? u"El importe de la nota de crédito (%1) no coincide con el de sus líneas (%2)."_qs.arg(
                                  amountText(importe), amountText(lines))
                            : u"El importe de la nota de crédito (%1) no coincide con el de sus líneas y su percepción "
                              "(%2)."_qs.arg(amountText(importe), amountText(lines + perception)));
    // Row 0 of the footer is compared with the lines alone, so in a note of 1000 plus a perception
    // of 30 it must say 1000 and not 1030. The comparison runs for a row that exists; a footer
    // without row 0 raises nothing here.
    database.select(u"SELECT TEXTO, %1 FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs.arg(
                        dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        const Currency total = StoredAmount(database, row.value(1), u"IMPORTE"_qs);
                        if (total != lines)
                            throw Exception(u"El pie de la nota de crédito dice \"%1\" %2, y sus líneas dan %3."_qs.arg(
                                row.value(0).toString().trimmed(), amountText(total), amountText(lines)));
                    });
}

} // namespace VoucherReturnsDetail

// Goes from the relation to the party, the quantities and last the amounts, each step relying on
// the ones before. The invoice is locked before any quantity is summed, because the sum of earlier
// returns must still hold when this note is committed.
void CheckReturnedQuantities(Database& database, qint64 cbteId)
{
    using namespace VoucherReturnsDetail;
    const int process = StoredVoucherProcess(database, cbteId);
    if (process != ReturnsProcess && process != ProviderReturnsProcess)
        return;
    // MIN settles on one invoice when the note has several such relations, and gives NULL when it
    // has none, which is the case refused below.
    const QVariant invoice = database.scalar(
        u"SELECT MIN(CBTE_REL_ID) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTEREL_CLASIF_ID = ?"_qs,
        {cbteId, CancelsRelation});
    if (invoice.isNull())
        throw Exception(u"La nota de crédito por devolución debe indicar la factura de la que se devuelven los "
                        "artículos."_qs);
    // Two notes against one invoice are judged one after the other.
    LockReturnedInvoice(database, invoice.toLongLong());
    // The party is the pair of ID and the definition's BZO_ID, so equal ids under different
    // business objects do not match. The invoice must also be in a state above 0.
    const bool sameParty =
        database.scalar(u"SELECT COUNT(*) FROM CBTES i JOIN CBTES n ON n.ID = i.ID JOIN CBTE_DEF di ON "
                        "di.CBTEDEF_ID = i.CBTEDEF_ID JOIN CBTE_DEF dn ON dn.CBTEDEF_ID = n.CBTEDEF_ID "
                        "WHERE i.CBTE_ID = ? AND n.CBTE_ID = ? AND i.CBTE_EST_ID > 0 AND di.BZO_ID = dn.BZO_ID"_qs,
                        {invoice, cbteId})
            .toInt()
        > 0;
    if (!sameParty)
        throw Exception(u"La factura de la devolución no es un comprobante vigente del %1."_qs.arg(
            process == ProviderReturnsProcess ? u"proveedor"_qs : u"cliente"_qs));

    // The same query measures the note and the invoice, so both sides are summed in the same way.
    const QString linesOf = u"SELECT ART_ID, CANT FROM CBTE_DET WHERE CBTE_ID = ?"_qs;
    const std::map<qint64, double> returned = quantities(database, linesOf, {cbteId});
    if (returned.empty())
        throw Exception(u"La nota de crédito por devolución no tiene artículos devueltos."_qs);
    const std::map<qint64, double> sold = quantities(database, linesOf, {invoice});
    // This note is already stored, so it is left out by its id; otherwise its own units would
    // count twice, once as earlier and once as returned. Notes in a state of 0 or below give their
    // units back to the invoice.
    const std::map<qint64, double> earlier = quantities(
        database,
        u"SELECT l.ART_ID, l.CANT FROM CBTE_DET l JOIN CBTES n ON n.CBTE_ID = l.CBTE_ID "
        "JOIN CBTE_DEF d ON d.CBTEDEF_ID = n.CBTEDEF_ID JOIN CBTE_CBTE r ON r.CBTE_ID = n.CBTE_ID "
        "WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = ? AND d.PRC_ID = ? AND n.CBTE_EST_ID > 0 "
        "AND n.CBTE_ID <> ?"_qs,
        {invoice, CancelsRelation, process, cbteId});
    // Tested line by line because the sums would hide it: lines of 5 and -2 add up to an
    // acceptable 3.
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
        // With 10 invoiced and 4 taken earlier, 6 more pass, while 7 make 11 and are refused with
        // 6.00 left to return. The tolerance is half of the last decimal a quantity carries,
        // enough to absorb the error of adding doubles without letting an extra 0.0001 through. An
        // article missing from the invoice counts as 0 invoiced.
        if (taken + quantity > invoiced + Tolerance)
            throw Exception(u"La cantidad a devolver del artículo %1 excede lo que la factura tiene por devolver (%2)."_qs
                                .arg(articleName(database, article))
                                .arg(QString::number(std::max(invoiced - taken, 0.0), 'f', 2)));
    }
    checkReturnedAmounts(database, cbteId, invoice);
}

// The lock lasts until the surrounding transaction ends, so the call must be made inside the one
// that saves the note. Asking again within that transaction does not wait, so the early lock and
// the one in CheckReturnedQuantities can both be taken.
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
    // The set drops repeated invoices and fixes the order: two saves that both name invoices 5 and
    // 9 each ask for 5 first, so neither holds one while waiting for the other.
    std::set<qint64> invoices; // ascending
    for (const WrittenRow& row : WrittenDeltaRows(delta, relations)) {
        const Variant kind = WrittenDeltaValue(delta, relations, row, u"CBTEREL_CLASIF_ID");
        const Variant invoice = WrittenDeltaValue(delta, relations, row, u"CBTE_REL_ID");
        // The process is not looked at here, so a cancelling relation of another kind of voucher
        // locks its invoice as well. Rows without a numeric invoice are passed over.
        if (kind.isNumeric() && kind.toInt() == CancelsRelation && invoice.isNumeric())
            invoices.insert(invoice.toInt64());
    }
    for (const qint64 invoice : invoices)
        LockReturnedInvoice(database, invoice);
}

// True for process 44 alone; a note to a provider (82) gives false, and so does a line id that
// does not exist, whose missing process reads as 0.
bool IsReturnsNoteLine(Database& database, qint64 cbteDetId)
{
    return database
               .scalar(u"SELECT d.PRC_ID FROM CBTE_DET l JOIN CBTES c ON c.CBTE_ID = l.CBTE_ID "
                       "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE l.CBTEDET_ID = ?"_qs,
                       {cbteDetId})
               .toInt()
        == ReturnsProcess;
}

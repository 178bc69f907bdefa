/*
 * Recalculates a saved voucher's footer from its stored lines, taxes and global percentages, and
 * throws an Exception with a Spanish message at the first figure that disagrees.
 * CheckVoucherTotals drives it: it reads the stored footer, decides whether that footer is of the
 * kind checked here, reads the lines, has CalcFooter build the expected rows, compares both sets
 * and finally compares the voucher's IMPORTE with their total. Everything is read back from the
 * database, so the voucher's head, lines, line taxes and footer must be written before the call.
 * The voucher's own number of decimals is passed along to every step, because amounts are compared
 * exactly after rounding.
 */
#include "server/vouchers/VoucherTotalsCheck.h"

#include "server/StoredAmounts.h"
#include "server/credit/FixedTermCertificateCheck.h"
#include "server/treasury/CardLiquidationRules.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/vouchers/PricingArithmetic.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/PricingParameters.h"
#include "server/vouchers/SavedVoucherHead.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace VoucherTotalsCheckDetail {

// Used when the voucher's CANT_DEC is NULL.
constexpr int DefaultDecimals = 2;

// What the check needs of the voucher's head. The defaults stand when no head is found: amount
// zero, two decimals and a business object that is not the provider's.
struct StoredVoucher
{
    Currency importe;
    int cantDec = DefaultDecimals;
    int bzoId = 0;
};

// The BZO_ID for which two rules are stricter: lines are checked even without a price, and the
// amount must match the lines even when no footer was stored.
constexpr int ProviderBzo = 2;

// Keeps the two halves of reading an amount together: a column put into the SELECT through
// amount() is read back with amountOf() at that column's index. It holds only a reference, so the
// database must outlive it.
class Reader
{
public:
    explicit Reader(Database& database) : m_database(database) {}

    QString amount(const QString& column) const { return m_database.dialect().selectExpression(column, ftBCD); }

    Currency amountOf(const QSqlQuery& row, int column, const QString& name) const
    {
        return StoredAmount(m_database, row.value(column), name);
    }

    Database& database() const { return m_database; }

private:
    Database& m_database;
};

StoredVoucher readVoucher(const Reader& reader, qint64 cbteId)
{
    StoredVoucher voucher;
    const SavedVoucherHead head = SavedVoucherHead::of(reader.database(), cbteId);
    if (!head.found())
        return voucher;
    voucher.importe = StoredAmount(reader.database(), head.value(u"IMPORTE"), u"IMPORTE"_qs);
    // A NULL must not reach toInt(), which would turn it into 0 decimals and round every expected
    // amount to whole units.
    if (const QVariant decimals = head.value(u"CANT_DEC"); !decimals.isNull())
        voucher.cantDec = decimals.toInt();
    voucher.bzoId = head.value(u"BZO_ID").toInt();
    return voucher;
}

// A fiscal receipt's line, priced on the client from the owed line it
// cancels, is worth exactly what is owed of it, which a unit price at the
// book's decimals times the quantity may miss by up to one last decimal
// per unit.
bool withinUnitRounding(const PricedLine& line, Currency expected, bool cancelsLine, int cantDec)
{
    if (!cancelsLine)
        return false;
    // One unit of the last decimal: with cantDec 2 the loop goes 1, 0.1, 0.01.
    Currency unit = Currency::fromInt(1);
    for (int i = 0; i < cantDec; ++i)
        unit = unit / 10;
    // Difference and quantity are both taken without sign, so lines with negative quantities get
    // the same margin. For example, 3 units owed at 10.00 are priced at 3.33 each, which gives
    // 9.99; the difference of 0.01 is within the 0.03 allowed for 3 units.
    const Currency difference = line.importe > expected ? line.importe - expected : expected - line.importe;
    const Currency quantity = line.cant < Currency() ? -line.cant : line.cant;
    return difference <= MultiplyRounded(quantity, unit, 4);
}

// The stored lines with their taxes, each checked: its amount is its
// quantity times its final price. A line without a price is let be, except
// on a provider's voucher, whose lines are all priced.
QList<FooterLine> readLines(const Reader& reader, qint64 cbteId, int cantDec, bool pricedLines)
{
    QList<FooterLine> lines;
    // Line key to position in the list, so that the second query can hand each tax to its line.
    QHash<qint64, int> byKey;
    int number = 0;
    reader.database().select(
        u"SELECT d.CBTEDET_ID, d.COD_ART, %1, %2, %3, %4, d.CANCEL_CBTEDET_ID FROM CBTE_DET d WHERE d.CBTE_ID = ? "
        "ORDER BY d.CBTEDET_ID"_qs
            .arg(reader.amount(u"d.CANT"_qs), reader.amount(u"d.PR_FINAL_DET_DR"_qs),
                 reader.amount(u"d.PR_FINAL_DR"_qs), reader.amount(u"d.IMPORTE"_qs)),
        {cbteId}, [&](const QSqlQuery& row) {
            ++number;
            PricedLine line;
            line.cant = reader.amountOf(row, 2, u"CANT"_qs);
            line.prFinalDetDr = reader.amountOf(row, 3, u"PR_FINAL_DET_DR"_qs);
            line.prFinalDr = reader.amountOf(row, 4, u"PR_FINAL_DR"_qs);
            line.importe = reader.amountOf(row, 5, u"IMPORTE"_qs);
            // With a price of zero, a provider's line that still carries an amount enters the
            // check and is refused, since its expected amount is 0. On other vouchers the same
            // line passes, and its amount goes into the footer calculation as stored.
            if (!line.prFinalDr.isZero() || (pricedLines && !line.importe.isZero())) {
                const Currency expected = MultiplyRounded(line.cant, line.prFinalDr, cantDec);
                // Column 6 is CANCEL_CBTEDET_ID: only a line that cancels another one gets the
                // rounding margin, any other must match to the last decimal.
                if (line.importe != expected && !withinUnitRounding(line, expected, !row.value(6).isNull(), cantDec))
                    throw Exception(u"La línea %1 (%2) tiene un importe de %3, y su cantidad por su precio final da %4."_qs
                                        .arg(number)
                                        .arg(row.value(1).toString().trimmed(), AmountText(line.importe, cantDec),
                                             AmountText(expected, cantDec)));
            }
            // The position is taken before the append, when the list's size is still the index the
            // new line will get.
            byKey.insert(row.value(0).toLongLong(), int(lines.size()));
            lines.append(FooterLineOf(line, cantDec));
        });
    // The catalogue is joined with LEFT JOIN so that a tax whose IMPTO_ID has no row in IMPUESTOS
    // still counts in the calculation, only without a name.
    reader.database().select(
        u"SELECT t.CBTEDET_ID, t.IMPTO_ID, %1, %2, i.IMPUESTO FROM CBTE_DET_IMPTO t "
        "JOIN CBTE_DET d ON d.CBTEDET_ID = t.CBTEDET_ID LEFT JOIN IMPUESTOS i ON i.IMPTO_ID = t.IMPTO_ID "
        "WHERE d.CBTE_ID = ? ORDER BY t.CBTEDETIMPTO_ID"_qs.arg(reader.amount(u"t.ALICUOTA"_qs),
                                                                  reader.amount(u"t.IMPTO_MONTO_FIJO"_qs)),
        {cbteId}, [&](const QSqlQuery& row) {
            const auto line = byKey.constFind(row.value(0).toLongLong());
            if (line == byKey.constEnd())
                return;
            PricingTax tax;
            tax.imptoId = row.value(1).toInt();
            tax.alicuota = reader.amountOf(row, 2, u"ALICUOTA"_qs);
            tax.montoFijo = reader.amountOf(row, 3, u"IMPTO_MONTO_FIJO"_qs);
            tax.impuesto = row.value(4).toString().trimmed();
            lines[*line].taxes.append(tax);
        });
    return lines;
}

QList<Currency> readGlobalPercents(const Reader& reader, qint64 cbteId)
{
    QList<Currency> percents;
    reader.database().select(u"SELECT %1 FROM CBTE_DTO_RGO WHERE CBTE_ID = ? ORDER BY CBTE_DTO_RGO_ID"_qs.arg(
                                 reader.amount(u"PORC"_qs)),
                             {cbteId},
                             [&](const QSqlQuery& row) { percents.append(reader.amountOf(row, 0, u"PORC"_qs)); });
    return percents;
}

// The footer's rows split by how they are checked: the computed ones must equal the recalculated
// rows, while the typed ones cannot be derived from the lines and are checked one by one and added
// to the total.
struct StoredFooter
{
    QList<FooterRow> computed;
    QList<FooterRow> typed; // DEL "S": the clerk's perceptions and global taxes
};

StoredFooter readFooter(const Reader& reader, qint64 cbteId)
{
    StoredFooter rows;
    reader.database().select(
        u"SELECT NRO_ORDEN, TEXTO, BZO_ID, ID, %1, %2, %3, DEL FROM CBTE_PIE WHERE CBTE_ID = ? "
        "ORDER BY NRO_ORDEN, CBTEPIE_ID"_qs
            .arg(reader.amount(u"BASE_IMPONIBLE"_qs), reader.amount(u"MONTO_IMPTO"_qs), reader.amount(u"IMPORTE"_qs)),
        {cbteId}, [&](const QSqlQuery& row) {
            FooterRow footer;
            footer.nroOrden = row.value(0).toInt();
            footer.texto = row.value(1).toString().trimmed();
            if (!row.value(2).isNull())
                footer.bzoId = row.value(2).toInt();
            // A NULL ID leaves the field unset rather than 0, which lets checkTypedRow tell a row
            // without a tax from one that names a tax.
            if (!row.value(3).isNull())
                footer.id = row.value(3).toInt();
            footer.baseImponible = reader.amountOf(row, 4, u"BASE_IMPONIBLE"_qs);
            footer.montoImpto = reader.amountOf(row, 5, u"MONTO_IMPTO"_qs);
            footer.importe = reader.amountOf(row, 6, u"IMPORTE"_qs);
            (row.value(7).toString().trimmed() == u"S" ? rows.typed : rows.computed).append(footer);
        });
    return rows;
}

// The lines' own discounts, which a voucher may show in its footer as a
// discount row between a subtotal before them and the total.
Currency readLineDiscounts(const Reader& reader, qint64 cbteId, int cantDec)
{
    Currency discounts;
    reader.database().select(u"SELECT %1 FROM CBTE_DET WHERE CBTE_ID = ?"_qs.arg(reader.amount(u"IMP_DTO_RGO"_qs)),
                             {cbteId}, [&](const QSqlQuery& row) {
                                 // Each line's discount is rounded before it is added, not the sum
                                 // afterwards: two discounts of 0.005 at two decimals make 0.02,
                                 // where rounding their sum would give 0.01.
                                 discounts += reader.amountOf(row, 0, u"IMP_DTO_RGO"_qs).roundedHalfAwayFromZero(cantDec);
                             });
    return discounts;
}

// The global discount and surcharge rows take the orders -20 down to -29; -30 is already outside.
bool isDiscountOrder(int nroOrden) { return nroOrden <= -20 && nroOrden > -30; }

// Shown that way (no global rows, no taxes): the subtotal is the lines
// before their discounts, one discount row carries them all.
void showLineDiscounts(QList<FooterRow>& expected, Currency discounts)
{
    // Despite its name this is also true for discount rows: any expected row from -29 to -1, or
    // from 100 up, keeps the footer as calculated.
    const bool taxed = std::any_of(expected.begin(), expected.end(), [](const FooterRow& row) {
        return row.nroOrden >= 100 || isDiscountOrder(row.nroOrden) || (row.nroOrden < 0 && row.nroOrden > -20);
    });
    if (taxed || discounts == Currency())
        return;
    // The subtotal gives up what the new row takes, so the two still add up to the same figure: a
    // subtotal of 90 with discounts of -10 becomes 100 and a row of -10.
    for (FooterRow& row : expected)
        if (row.nroOrden == FooterSubtotalOrder) {
            row.importe -= discounts;
            row.baseImponible -= discounts;
        }
    FooterRow discount;
    discount.nroOrden = -20;
    discount.importe = discounts;
    discount.baseImponible = discounts;
    // Goes in second place, right behind the first expected row. Its order is exactly -20, so a
    // stored discount row with another order finds no match in it.
    expected.insert(1, discount);
}

// Does not return, so compareRow names only the first figure that differs. The texts are passed in
// a single arg() call, which keeps a percent mark followed by a digit in a stored row's text from
// being taken for a placeholder.
[[noreturn]] void refuseRow(const FooterRow& stored, const QString& figure, Currency found, Currency expected, int cantDec)
{
    throw Exception(u"El pie del comprobante no coincide con sus líneas: \"%1\" tiene %2 %3, y sus líneas dan %4."_qs
                        .arg(stored.texto, figure, AmountText(found, cantDec), AmountText(expected, cantDec)));
}

void compareRow(const FooterRow& stored, const FooterRow& expected, int cantDec)
{
    if (stored.importe != expected.importe)
        refuseRow(stored, u"un importe de"_qs, stored.importe, expected.importe, cantDec);
    if (stored.baseImponible != expected.baseImponible)
        refuseRow(stored, u"una base imponible de"_qs, stored.baseImponible, expected.baseImponible, cantDec);
    if (stored.montoImpto != expected.montoImpto)
        refuseRow(stored, u"un impuesto de"_qs, stored.montoImpto, expected.montoImpto, cantDec);
    // The tax is compared only where the calculation names one; subtotals and discount rows may
    // come without it. The row's text is not compared at all.
    if (expected.id && stored.id != expected.id)
        throw Exception(u"El pie del comprobante no coincide con sus líneas: \"%1\" no es el impuesto que sus líneas llevan."_qs
                            .arg(stored.texto));
}

// The stored rows are exactly the expected ones, figure by figure.
void compareFooter(const QList<FooterRow>& stored, const QList<FooterRow>& expected, int cantDec)
{
    // The rows are matched by NRO_ORDEN, not by position. The map points into the stored list,
    // which must stay unchanged while it is in use.
    std::map<int, const FooterRow*> byOrder;
    for (const FooterRow& row : stored) {
        if (!byOrder.emplace(row.nroOrden, &row).second)
            throw Exception(u"El pie del comprobante tiene dos veces la fila \"%1\"."_qs.arg(row.texto));
        // Refuses stored rows that were not expected; the loop below refuses expected rows that
        // were not stored. Both are needed for the footers to be the same set.
        const bool known = std::any_of(expected.begin(), expected.end(),
                                       [&](const FooterRow& e) { return e.nroOrden == row.nroOrden; });
        if (!known)
            throw Exception(u"El pie del comprobante tiene la fila \"%1\", que sus líneas no dan."_qs.arg(row.texto));
    }
    for (const FooterRow& row : expected) {
        const auto found = byOrder.find(row.nroOrden);
        if (found == byOrder.end())
            throw Exception(u"Al pie del comprobante le falta la fila \"%1\"."_qs.arg(row.texto));
        compareRow(*found->second, row, cantDec);
    }
}

// A row the clerk typed is a tax of the catalogue: a perception (row 1) or a
// global tax (100 to 199), its amount at the voucher's decimals, which the
// voucher's amount carries besides its lines.
void checkTypedRow(Database& database, const FooterRow& row, int cantDec)
{
    const bool perception = row.nroOrden == FooterPerceptionOrder;
    const bool globalTax = row.nroOrden >= 100 && row.nroOrden <= 199;
    if (row.bzoId != TaxBusinessObject || (!perception && !globalTax))
        throw Exception(u"La fila \"%1\" del pie no es una percepción ni un impuesto global."_qs.arg(row.texto));
    // The test for an unset id comes first because the query dereferences it.
    if (!row.id || database.scalar(u"SELECT COUNT(*) FROM IMPUESTOS WHERE IMPTO_ID = ?"_qs, {*row.id}).toInt() == 0)
        throw Exception(u"El impuesto de la fila \"%1\" del pie no existe."_qs.arg(row.texto));
    // An amount is at the voucher's decimals when rounding leaves it as it is: with two decimals
    // 12.34 passes and 12.345 is refused. Zero passes, a negative amount does not. The message
    // shows four decimals so that the excess digits can be seen.
    if (row.montoImpto.roundedHalfAwayFromZero(cantDec) != row.montoImpto || row.montoImpto < Currency())
        throw Exception(u"La fila \"%1\" del pie tiene un monto de %2, que no es un importe del comprobante."_qs.arg(
            row.texto, AmountText(row.montoImpto, 4)));
}

} // namespace VoucherTotalsCheckDetail

using namespace VoucherTotalsCheckDetail;

// Called with the key of a saved voucher; returns quietly when the totals agree or when the
// voucher is not subject to this check. The certificate and liquidation checks come first, and a
// true result from either ends the work here.
void CheckVoucherTotals(Database& database, qint64 cbteId)
{
    // A certificate's footer is its capital and its interest, not a sale's.
    if (CheckFixedTermCertificate(database, cbteId))
        return;
    // A liquidation's footer is its coupons less their deductions.
    if (CheckCardLiquidation(database, cbteId))
        return;
    const Reader reader(database);
    const StoredFooter footer = readFooter(reader, cbteId);
    const QList<FooterRow>& stored = footer.computed;
    // The subtotal row is what marks a footer as one that CalcFooter can reproduce. Only computed
    // rows are looked at, so a footer made up solely of typed rows counts as having none.
    const bool computed = std::any_of(stored.begin(), stored.end(),
                                      [](const FooterRow& row) { return row.nroOrden == FooterSubtotalOrder; });
    // A footer of another shape is another rule's; a voucher sent without any
    // footer still owes its amount to its lines, when it has lines.
    if (!computed && !stored.isEmpty())
        return;
    const StoredVoucher voucher = readVoucher(reader, cbteId);
    // Without a footer only a provider's voucher owes its amount to its
    // lines: a credit voucher's amount leaves out concepts issued on their own.
    if (!computed && voucher.bzoId != ProviderBzo)
        return;
    const QList<FooterLine> lines = readLines(reader, cbteId, voucher.cantDec, voucher.bzoId == ProviderBzo);
    if (!computed && lines.isEmpty())
        return;
    const QList<Currency> globalPercents = readGlobalPercents(reader, cbteId);
    QList<FooterRow> expected = CalcFooter(lines, globalPercents, voucher.cantDec);
    // The lines' discounts are shown as a row only if the stored footer does so and no global
    // percentage explains that row.
    if (globalPercents.isEmpty() &&
        std::any_of(stored.begin(), stored.end(), [](const FooterRow& row) { return isDiscountOrder(row.nroOrden); }))
        showLineDiscounts(expected, readLineDiscounts(reader, cbteId, voucher.cantDec));
    const bool perceived = std::any_of(stored.begin(), stored.end(),
                                       [](const FooterRow& row) { return row.nroOrden == FooterPerceptionOrder; });
    // A computed perception row is recalculated from the rate and tax loaded from the database. It
    // is added after the other rows because PerceptionRow works from them. A perception typed by
    // the clerk is not in this list and is handled below.
    if (perceived) {
        const IibbPerception perception = LoadIibbPerception(database);
        expected.append(PerceptionRow(expected, perception.rate, perception.imptoId, voucher.cantDec));
    }

    // Without a computed footer there is nothing to compare row by row, but the expected rows
    // still give the amount that a provider's voucher must have.
    if (computed)
        compareFooter(stored, expected, voucher.cantDec);
    Currency amount = FooterAmount(expected);
    // Typed rows add their tax amount, not their IMPORTE, to the total. With 121.00 from the
    // expected rows and a typed perception of 3.00, the voucher's amount must be 124.00.
    for (const FooterRow& typed : footer.typed) {
        checkTypedRow(database, typed, voucher.cantDec);
        amount += typed.montoImpto;
    }
    if (voucher.importe != amount)
        throw Exception(u"El importe del comprobante (%1) no coincide con el total de su pie (%2)."_qs.arg(
            AmountText(voucher.importe, voucher.cantDec), AmountText(amount, voucher.cantDec)));
}

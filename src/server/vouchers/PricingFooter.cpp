/*
 * Builds the footer rows of a voucher from its lines, its global percentages and its taxes. Lines
 * are first rounded and gathered into groups of equal taxes; each group is then split into net and
 * taxes, once with and once without the global rows. Those sums give the subtotal and the total,
 * the global rows are fitted between the two, and the tax rows follow. The total is thus fixed by
 * the lines before a single percentage row is worked out, and rounding differences land in the
 * last global row and in each group's largest rate.
 */
#include "server/vouchers/PricingFooter.h"

#include "common/Exceptions.h"
#include "server/vouchers/PricingArithmetic.h"

#include <map>
#include <tuple>
#include <vector>

namespace PricingFooterDetail {

// Orders count downwards from here: discounts take -20 to -29 and surcharges -10 to -19. Ten of a
// kind is the most that fits before surcharges would run into the discounts' numbers.
constexpr int FirstDiscountOrder = -20;
constexpr int FirstSurchargeOrder = -10;
constexpr int RowsOfAKind = 10;
constexpr int FirstTaxOrder = 100;
constexpr int LastTaxOrder = 199;

// Lines carrying the same taxes, at the same rates and amounts, split together.
using GroupKey = std::vector<std::tuple<int, qint64, qint64>>;

GroupKey keyOf(const QList<PricingTax>& taxes)
{
    GroupKey key;
    for (const PricingTax& tax : taxes)
        key.emplace_back(tax.imptoId, tax.alicuota.raw(), tax.montoFijo.raw());
    // Sorted so that two lines listing the same taxes in a different order still share a group.
    std::sort(key.begin(), key.end());
    return key;
}

struct Group
{
    QList<PricingTax> taxes;
    Currency gross;        // after the global rows, fixed taxes included
    Currency grossBefore;  // before them
    Currency fixed;        // the fixed taxes of both
    // Keyed by IMPTO_ID, so each fixed tax can be given back to its own tax row.
    std::map<int, Currency> fixedByTax;
};

struct TaxTotal
{
    // Supplies the caption and rate of the tax row; the two sums below run over every group that
    // carries the tax.
    PricingTax tax;
    Currency base;
    Currency amount;
};

// A group's gross without its fixed taxes into net and one amount per rate:
// net + amounts = gross exactly.
struct Split
{
    Currency net;
    QList<Currency> amounts; // by the position of the rate in rates
};

Split split(Currency gross, const QList<PricingTax>& rates, int cantDec)
{
    Currency sum;
    int largest = -1;
    for (int i = 0; i < rates.size(); ++i) {
        sum += rates[i].alicuota;
        // The comparison is strict, so between equal rates the first one takes the remainder.
        if (largest < 0 || rates[i].alicuota > rates[largest].alicuota)
            largest = i;
    }
    Split result;
    result.net = rates.isEmpty() ? gross : RemovePercentRounded(gross, sum, cantDec);
    // With gross 100.00 and rates 21 and 3 at 2 decimals, the net is 100 / 1.24 = 80.65. The 3%
    // takes 2.42 and the 21% gets what remains, 16.93, where its own percentage would round to
    // 16.94 and overshoot the gross by a cent.
    Currency rest = gross - result.net;
    for (int i = 0; i < rates.size(); ++i) {
        // The largest rate gets a zero as placeholder, so that amounts keep the positions of rates
        // until the remainder is known.
        result.amounts.append(i == largest ? Currency() : PercentOfRounded(result.net, rates[i].alicuota, cantDec));
        if (i != largest)
            rest -= result.amounts.last();
    }
    if (largest >= 0)
        result.amounts[largest] = rest;
    return result;
}

QList<PricingTax> ratesOf(const QList<PricingTax>& taxes)
{
    QList<PricingTax> rates;
    for (const PricingTax& tax : taxes)
        if (!tax.isFixed())
            rates.append(tax);
    return rates;
}

FooterRow sumRow(int order, const QString& text, Currency importe, Currency net)
{
    FooterRow row;
    row.nroOrden = order;
    row.texto = text;
    row.importe = importe;
    row.baseImponible = net;
    // Taken as a difference, so net plus taxes equals the amount in every row made here, fixed
    // taxes included.
    row.montoImpto = importe - net;
    return row;
}

} // namespace PricingFooterDetail

using namespace PricingFooterDetail;

FooterLine FooterLineOf(const PricedLine& line, int cantDec)
{
    FooterLine footer;
    footer.cant = line.cant;
    // A quantity of 3 at a price of 10.3333 before the global rows gives 30.9999, rounded to
    // 31.00; the amount after them is not recomputed, only rounded.
    footer.gross = line.importe.roundedHalfAwayFromZero(cantDec);
    // A line without its final price brings its total before the global rows
    // (its amount, for a line the server did not price).
    if (!line.prFinalDetDr.isZero())
        footer.grossBeforeGlobal = MultiplyRounded(line.cant, line.prFinalDetDr, cantDec);
    else if (!line.prFinalDetDrTotal.isZero())
        footer.grossBeforeGlobal = line.prFinalDetDrTotal.roundedHalfAwayFromZero(cantDec);
    else
        footer.grossBeforeGlobal = footer.gross;
    for (const PricedTax& priced : line.taxes)
        footer.taxes.append(priced.tax);
    return footer;
}

QList<FooterRow> CalcFooter(const QList<FooterLine>& lines, const QList<Currency>& globalPercents, int cantDec)
{
    CheckCantDec(cantDec);
    std::map<GroupKey, Group> groups;
    Currency gross, grossBefore, fixed;
    for (const FooterLine& line : lines) {
        Group& group = groups[keyOf(line.taxes)];
        group.taxes = line.taxes;
        // Rounded per line and not on the sum: two lines of 0.335 at 2 decimals make 0.34 + 0.34 =
        // 0.68, while rounding their sum would give 0.67.
        const Currency lineGross = line.gross.roundedHalfAwayFromZero(cantDec);
        const Currency lineBefore = line.grossBeforeGlobal.roundedHalfAwayFromZero(cantDec);
        group.gross += lineGross;
        group.grossBefore += lineBefore;
        gross += lineGross;
        grossBefore += lineBefore;
        for (const PricingTax& tax : line.taxes)
            if (tax.isFixed()) {
                // Counted once and taken off both the gross before and the gross after the global
                // rows, since it depends on quantity alone.
                const Currency amount = MultiplyRounded(line.cant, tax.montoFijo, cantDec);
                group.fixedByTax[tax.imptoId] += amount;
                group.fixed += amount;
                fixed += amount;
            }
    }

    Currency net, netBefore;
    std::map<int, TaxTotal> taxes;
    for (const auto& [key, group] : groups) {
        const QList<PricingTax> rates = ratesOf(group.taxes);
        // Fixed taxes come off before the split, otherwise the rates would be worked out on them
        // as well.
        const Split after = split(group.gross - group.fixed, rates, cantDec);
        netBefore += split(group.grossBefore - group.fixed, rates, cantDec).net;
        net += after.net;
        for (const PricingTax& tax : group.taxes) {
            TaxTotal& total = taxes[tax.imptoId];
            total.tax = tax;
            total.base += after.net;
            if (tax.isFixed())
                total.amount += group.fixedByTax.at(tax.imptoId);
        }
        // The amounts are aligned with rates, not with the group's full tax list, so they need a
        // loop of their own.
        for (int i = 0; i < rates.size(); ++i)
            taxes[rates[i].imptoId].amount += after.amounts[i];
    }

    QList<FooterRow> rows;
    const FooterRow subtotal = sumRow(FooterSubtotalOrder, QStringLiteral("Subtotal"), grossBefore, netBefore);
    const FooterRow total = sumRow(FooterTotalOrder, QStringLiteral("Subtotal c/ Bonif."), gross, net);
    rows.append(subtotal);

    // Each global row applies to what the rows before it left, fixed taxes
    // aside; the last one closes the gap to the total, which the lines make.
    Currency runningNet = subtotal.baseImponible;
    // Net and amount run side by side, each with its own rounding, and the row's tax is the
    // difference between them.
    Currency runningRated = subtotal.importe - fixed;
    Currency coveredNet, coveredImporte;
    int discounts = 0;
    int surcharges = 0;
    for (int i = 0; i < globalPercents.size(); ++i) {
        // Rounded first, so the caption, PORC and the calculation use the same percentage. A zero
        // counts as a surcharge.
        const Currency porc = globalPercents[i].roundedHalfAwayFromZero(cantDec);
        int& count = porc < Currency() ? discounts : surcharges;
        if (count == RowsOfAKind)
            throw Exception(QStringLiteral("El comprobante tiene más de %1 %2 globales.")
                                .arg(RowsOfAKind)
                                .arg(porc < Currency() ? QStringLiteral("descuentos") : QStringLiteral("recargos")));
        // Take a subtotal of 121.00 (net 100.00), rows of -10 and -5 and a total of 103.46 (net
        // 85.50). The first row is -12.10 (net -10.00). The last one is 103.46 - 121.00 + 12.10 =
        // -5.44 (net -4.50), although 5% of 108.90 would round to -5.45.
        const bool last = i == globalPercents.size() - 1;
        const Currency rowNet = last ? total.baseImponible - subtotal.baseImponible - coveredNet
                                     : PercentOfRounded(runningNet, porc, cantDec);
        const Currency rowImporte = last ? total.importe - subtotal.importe - coveredImporte
                                         : PercentOfRounded(runningRated, porc, cantDec);
        FooterRow row = sumRow((porc < Currency() ? FirstDiscountOrder : FirstSurchargeOrder) - count++,
                               GlobalRowCaption(porc), rowImporte, rowNet);
        row.porc = porc;
        runningNet += rowNet;
        runningRated += rowImporte;
        coveredNet += rowNet;
        coveredImporte += rowImporte;
        rows.append(row);
    }
    rows.append(total);

    if (int(taxes.size()) > LastTaxOrder - FirstTaxOrder + 1)
        throw Exception(QStringLiteral("El comprobante tiene más de %1 impuestos distintos.")
                            .arg(LastTaxOrder - FirstTaxOrder + 1));
    // The map is ordered by IMPTO_ID, so numbering while walking it gives the taxes their order.
    int order = FirstTaxOrder;
    for (const auto& [imptoId, sum] : taxes) {
        FooterRow row;
        row.nroOrden = order++;
        row.bzoId = TaxBusinessObject;
        row.texto = sum.tax.impuesto;
        row.id = imptoId;
        row.porc = sum.tax.isFixed() ? Currency() : sum.tax.alicuota;
        row.baseImponible = sum.base;
        row.montoImpto = sum.amount;
        row.importe = row.montoImpto;
        rows.append(row);
    }
    // Needed because a second discount is added after the first but has the lower number: -21
    // sorts ahead of -20.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FooterRow& a, const FooterRow& b) { return a.nroOrden < b.nroOrden; });
    return rows;
}

FooterRow PerceptionRow(const QList<FooterRow>& rows, Currency rate, std::optional<int> imptoId, int cantDec)
{
    CheckCantDec(cantDec);
    FooterRow row;
    row.nroOrden = FooterPerceptionOrder;
    row.bzoId = TaxBusinessObject;
    row.id = imptoId;
    row.texto = QStringLiteral("Percepción IIBB");
    row.porc = rate;
    // If no row has order 0 the base stays zero, and so does the perception. A net of 90.00 at 3
    // percent gives 2.70.
    for (const FooterRow& total : rows)
        if (total.nroOrden == FooterTotalOrder)
            row.baseImponible = total.baseImponible;
    row.montoImpto = PercentOfRounded(row.baseImponible, rate, cantDec);
    row.importe = row.montoImpto;
    return row;
}

Currency FooterAmount(const QList<FooterRow>& rows)
{
    Currency amount;
    // Subtotal, global rows and taxes are left out because the total already contains them: 108.90
    // plus a perception of 2.70 makes 111.60.
    for (const FooterRow& row : rows)
        if (row.nroOrden == FooterTotalOrder || row.nroOrden == FooterPerceptionOrder)
            amount += row.importe;
    return amount;
}

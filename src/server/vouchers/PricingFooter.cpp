#include "server/vouchers/PricingFooter.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "server/vouchers/PricingArithmetic.h"

#include <map>

namespace PricingFooterDetail {

constexpr int SubtotalOrder = -100;
constexpr int FirstDiscountOrder = -20;
constexpr int FirstSurchargeOrder = -10;
constexpr int RowsOfAKind = 10;
constexpr int FirstTaxOrder = 100;
constexpr int LastTaxOrder = 199;

struct TaxTotal
{
    PricingTax tax;
    Currency base;
    Currency amount;
};

} // namespace PricingFooterDetail

using namespace PricingFooterDetail;

QString GlobalRowCaption(Currency percent)
{
    const Currency shown = percent.roundedHalfAwayFromZero(2);
    const auto number = [](Currency value) { return FloatToStr(value.toLongDouble(), FormatSettings()); };
    if (shown.isZero())
        return QStringLiteral(" Dto/Rgo %1%").arg(number(shown));
    if (shown > Currency())
        return QStringLiteral(" Recargo %1%").arg(number(shown));
    return QStringLiteral(" Descuento %1%").arg(number(-shown));
}

QList<FooterRow> CalcFooter(const QList<FooterLine>& lines, const QList<Currency>& globalPercents, int cantDec)
{
    CheckCantDec(cantDec);
    Currency net;
    Currency final;
    std::map<int, TaxTotal> taxes;
    for (const FooterLine& line : lines) {
        net += line.netBeforeGlobal.roundedHalfAwayFromZero(cantDec);
        final += line.finalBeforeGlobal.roundedHalfAwayFromZero(cantDec);
        for (const PricedTax& priced : line.taxes) {
            TaxTotal& total = taxes[priced.tax.imptoId];
            total.tax = priced.tax;
            total.base += priced.baseImponible;
            total.amount += priced.montoImpto;
        }
    }

    QList<FooterRow> rows;
    FooterRow subtotal;
    subtotal.nroOrden = SubtotalOrder;
    subtotal.texto = QStringLiteral("Subtotal");
    subtotal.baseImponible = net;
    subtotal.importe = final.roundedHalfAwayFromZero(LineAmountDecimals);
    subtotal.montoImpto = subtotal.importe - net;
    rows.append(subtotal);

    // Each global row applies to what the rows before it left.
    Currency runningNet = net;
    Currency runningFinal = subtotal.importe;
    Currency runningTaxes = final - net;
    int discounts = 0;
    int surcharges = 0;
    for (const Currency& percent : globalPercents) {
        const Currency porc = percent.roundedHalfAwayFromZero(cantDec);
        int& count = porc < Currency() ? discounts : surcharges;
        if (count == RowsOfAKind)
            throw Exception(QStringLiteral("El comprobante tiene más de %1 %2 globales.")
                                .arg(RowsOfAKind)
                                .arg(porc < Currency() ? QStringLiteral("descuentos") : QStringLiteral("recargos")));
        FooterRow row;
        row.nroOrden = (porc < Currency() ? FirstDiscountOrder : FirstSurchargeOrder) - count++;
        row.texto = GlobalRowCaption(porc);
        row.porc = porc;
        row.baseImponible = PercentOfRounded(runningNet, porc, cantDec);
        row.importe = PercentOfRounded(runningFinal, porc, LineAmountDecimals);
        row.montoImpto = (row.importe - row.baseImponible).roundedHalfAwayFromZero(cantDec);
        runningNet += row.baseImponible;
        runningFinal += row.importe;
        runningTaxes += row.montoImpto;
        rows.append(row);
    }

    FooterRow total;
    total.nroOrden = 0;
    total.texto = QStringLiteral("Total");
    total.baseImponible = runningNet;
    total.montoImpto = runningTaxes;
    total.importe = runningFinal.roundedHalfAwayFromZero(LineAmountDecimals);
    rows.append(total);

    if (int(taxes.size()) > LastTaxOrder - FirstTaxOrder + 1)
        throw Exception(QStringLiteral("El comprobante tiene más de %1 impuestos distintos.")
                            .arg(LastTaxOrder - FirstTaxOrder + 1));
    int order = FirstTaxOrder;
    for (const auto& [imptoId, sum] : taxes) {
        FooterRow row;
        row.nroOrden = order++;
        row.bzoId = TaxBusinessObject;
        row.texto = sum.tax.impuesto;
        row.id = imptoId;
        row.porc = sum.tax.isFixed() ? Currency() : sum.tax.alicuota;
        row.baseImponible = sum.base.roundedHalfAwayFromZero(cantDec);
        row.montoImpto = sum.amount.roundedHalfAwayFromZero(cantDec);
        row.importe = row.montoImpto;
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FooterRow& a, const FooterRow& b) { return a.nroOrden < b.nroOrden; });
    return rows;
}

FooterRow PerceptionRow(const QList<FooterRow>& rows, Currency rate, int cantDec)
{
    CheckCantDec(cantDec);
    FooterRow row;
    row.nroOrden = 1;
    row.bzoId = TaxBusinessObject;
    row.texto = QStringLiteral("Percepción IIBB");
    row.porc = rate;
    for (const FooterRow& total : rows)
        if (total.nroOrden == 0)
            row.baseImponible = total.baseImponible;
    row.montoImpto = PercentOfRounded(row.baseImponible, rate, cantDec);
    row.importe = row.montoImpto;
    return row;
}

#pragma once

// How the server prices a voucher line. No database here: the caller brings
// the article's data (PricingArticleSource) and the line's request.
//
// Taxes. A line carries the article's taxes of its profile and of profile 3
// ("Compra-Venta"): profile 1 for sale lines, 2 for purchase lines (BZO_ID 2).
// A tax with MONTO_IMPTO > 0 is fixed: that amount per unit; any other is a
// rate: ALICUOTA percent of the net price. With IvaNoDiscrim (a provider's
// voucher that does not itemise VAT) the line carries no taxes and its net
// and final prices are the same.
//
// Unit prices have 4 decimals. With R the sum of the rates and F the sum of
// the fixed amounts:
//   method 1 (the clerk gives the net price):  final = net x (1 + R/100) + F
//   method 2 (the clerk gives the final price): net = (final - F) / (1 + R/100)
// Any other method prices the list's net price by method 1.
//
// Discounts. The line's own discount or surcharge applies first, to the price
// the clerk gave without its fixed taxes (the net price in method 1, the final
// price less F in method 2): a percentage multiplies it by 1 + P/100 and an
// amount is added to it per unit (negative values are discounts, as in the
// voucher's global rows); the other price follows by the method. That gives
// PR_NETO_DET_DR and PR_FINAL_DET_DR. The voucher's global factor then
// multiplies both, the final one without its fixed taxes, which a discount
// does not reach: PR_NETO_DR = PR_NETO_DET_DR x factor and PR_FINAL_DR =
// (PR_FINAL_DET_DR - F) x factor + F. Working from the prices after the
// line's own discount is what lets a new factor reprice every line alone.
//
// Amounts. Each *_TOTAL is the quantity times its unit price, rounded to 2
// decimals. IMPORTE is the line's amount, quantity x final unit price after
// its discounts rounded to the voucher's decimals (PR_FINAL_DR_TOTAL at 2),
// and SALDO starts equal to it. A tax row's base is the line's net amount after its discounts (PR_NETO_DR_TOTAL); a
// rate's amount is ALICUOTA percent of it and a fixed tax's the quantity
// times its amount, both to 2 decimals. TOT_IMPTOS sums the line's tax
// amounts, TOT_IMPTOS_MONTO_FIJO the fixed ones, TOT_ALICUOTA the rates.
// Every rounding is half away from zero, each computed exactly and rounded
// once.

#include "common/Currency.h"

#include <QList>
#include <QString>

#include <optional>

struct PricingTax
{
    int imptoId = 0;
    QString impuesto;
    Currency alicuota;  // percent
    Currency montoFijo; // per unit; above zero for a fixed tax

    bool isFixed() const { return montoFijo > Currency(); }
};

// What the article brings to a line.
struct PricingArticle
{
    int artId = 0;
    QString codArt;
    QString descripcion;
    QString codArtProv;
    int lstPrId = 0; // the price list the prices came from; 0 for a provider's price
    Currency prLstNeto;
    // Absent for a provider's price: the line's taxes make it from the net one.
    std::optional<Currency> prLstFinal;
    QList<PricingTax> taxes;
};

// The deposit of a line sold from a computer that has none.
constexpr int NoDeposit = -1;

// Call 40's arguments.
struct PricingRequest
{
    int bzoId = 1;
    int artId = 0;
    int depId = 0;
    int lstPrId = -1;
    int provId = -1;
    Currency cant;
    int cantDec = 2;
    int metCalcId = 1;
    Currency precio;
    Currency porcDtoRgo;
    Currency impDtoRgo;
    Currency factor = Currency::fromInt(1);
    bool ivaNoDiscrim = false;
};

struct PricedTax
{
    PricingTax tax;
    Currency baseImponible;
    Currency montoImpto;
};

// A computed line: the fields the client copies into its voucher line.
struct PricedLine
{
    int cbteDetId = 0;
    int artId = 0;
    QString descripcion;
    QString codArt;
    QString codArtProv;
    int depId = 0;
    Currency cant;
    int lstPrId = 0;
    Currency prLstNeto, prLstFinal;
    Currency prNeto, prFinal;
    Currency porcDtoRgo, impDtoRgo;
    Currency prNetoDetDr, prFinalDetDr;
    Currency prNetoDr, prFinalDr;
    Currency importe, saldo;
    Currency totAlicuota, totImptosMontoFijo, totImptos;
    Currency prNetoTotal, prFinalTotal;
    Currency prNetoDrTotal, prFinalDrTotal;
    Currency prNetoDetDrTotal, prFinalDetDrTotal;
    Currency dtoRgoTotal;
    QList<PricedTax> taxes; // the tax amounts filled by ApplyGlobalFactor
};

// The sale or purchase profile whose taxes a line takes besides profile 3.
int PricingProfile(int bzoId);

// The final price of a net one with taxes, and back (4 decimals).
Currency FinalFromNet(Currency net, const QList<PricingTax>& taxes);
Currency NetFromFinal(Currency final, const QList<PricingTax>& taxes);

// A provider's price after its chained discounts, each applied to what the
// ones before it left (negative ones lower it), to 4 decimals.
Currency ChainedDiscounts(Currency price, const QList<Currency>& percents);

// Call 40. Raises a Spanish error for a request that cannot be priced.
PricedLine PriceLine(const PricingRequest& request, const PricingArticle& article);

// Prices after the global factor, the line's amounts and its tax rows, from
// its prices after its own discount (calls 40 and 42).
void ApplyGlobalFactor(PricedLine& line, Currency factor, int cantDec);

// Raises a Spanish error for a factor or a number of decimals no voucher has.
void CheckFactor(Currency factor);
void CheckCantDec(int cantDec);

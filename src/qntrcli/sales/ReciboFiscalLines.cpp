/*
 * Prices the voucher lines that a fiscal receipt cancels and keeps the receipt's own lines and tax
 * rows in step with the imputation. BuildDetFromImput walks the lines of the current balance, has
 * PriceCancelledLine price each open one and appends the results to tbCbteDet and tbCbteDetImpto.
 * PriceCancelledLine is plain arithmetic that touches no dataset; the taxes it needs are fetched
 * beforehand through the callables that ServerTaxSources supplies. UpdateDetRgoImput corrects the
 * surcharge lines against the imputed amounts and drops tax rows left without a line.
 * BuildDetFromImput and UpdateDetRgoImput move the cursors of the shared datasets.
 */
#include "qntrcli/sales/ReciboFiscalLines.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QHash>
#include <QSet>
#include <QScopeGuard>

namespace ReciboFiscalLinesUnit {

using namespace ReciboFiscalLines;

constexpr qint64 Scale = Currency::Scale;
// One hundred in the raw units of Currency, so that a raw rate can be added to it directly: a rate
// of 21 is 210000 raw, and 100 plus that rate is 1210000.
constexpr qint64 Hundred = 100 * Scale;
// Lines with another ART_DTO_RGO_ID are passed over by UpdateDetRgoImput.
constexpr int SurchargeLine = 2;
// Sale taxes: profile 1 sale, 3 both.
constexpr int SaleProfile = 1;

// num / den, both counted in ten-thousandths, rounded half away from zero
// to Decimals: every rounding of this pricing goes through here, on the
// exact quotient.
Currency roundRatio(int Decimals, __int128 num, __int128 den)
{
    // The sign is moved to the numerator, so the rounding below has to look at num alone. den must
    // not be 0; callers check their divisors first.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // step is the raw size of the last decimal kept: 100 for two decimals, 1 for four.
    qint64 step = 1;
    for (int i = Decimals; i < 4; ++i)
        step *= 10;
    const __int128 unit = den * step;
    // Adding half a unit before the integer division rounds, and negatives are rounded by their
    // size. For 1.005 at two decimals num is 10050 and unit 100: (20100 + 100) / 200 gives 101,
    // raw 10100, that is 1.01; -1.005 gives -1.01.
    const __int128 whole = num >= 0 ? (2 * num + unit) / (2 * unit) : -((-2 * num + unit) / (2 * unit));
    const __int128 raw = whole * step;
    // The limits are checked while the value is still 128 bits wide, because the cast to 64 bits
    // would cut off a larger one without notice.
    if (raw > Currency::max().raw() || raw < Currency::min().raw())
        RaiseCliError(QStringLiteral("El importe del recibo fiscal excede el máximo permitido."));
    return Currency::fromRaw(qint64(raw));
}

// The helpers from here on differ just in the fraction they pass. Dividing two raw values cancels
// their scale, so quotient multiplies by Scale again, while product divides one Scale out. For 100
// with a rate of 21, withRate computes 1000000 x 1210000 / 1000000 = 1210000 raw, that is 121.
Currency rnd(int d, Currency x) { return roundRatio(d, x.raw(), 1); }
// a / b
Currency quotient(int d, Currency a, Currency b) { return roundRatio(d, __int128(a.raw()) * Scale, b.raw()); }
// a x b
Currency product(int d, Currency a, Currency b) { return roundRatio(d, __int128(a.raw()) * b.raw(), Scale); }
// base x rate / 100
Currency percentOf(int d, Currency base, Currency rate) { return roundRatio(d, __int128(base.raw()) * rate.raw(), Hundred); }
// x x (1 + rate / 100)
Currency withRate(int d, Currency x, Currency rate) { return roundRatio(d, __int128(x.raw()) * (Hundred + rate.raw()), Hundred); }
// x / (1 + rate / 100)
Currency withoutRate(int d, Currency x, Currency rate) { return roundRatio(d, __int128(x.raw()) * Hundred, Hundred + rate.raw()); }

Currency absolute(Currency x) { return x < Currency() ? -x : x; }

[[noreturn]] void refuse(const TPricingInputs& in, const QString& why)
{
    // The message names the voucher, since the clerk may be imputing several. Control does not
    // come back, so the checks that call this need no else.
    RaiseCliError(QStringLiteral("No se puede imputar el comprobante %1 en el recibo fiscal: %2.").arg(in.CbteDscr, why));
}

// Case A: what is owed split into net and the article's taxes or the
// non-taxed tax.
TPricedLine splitWithArticleTaxes(const TCancelledLine& line, const TPricingInputs& in, Currency& d)
{
    const int dec = in.CantDec;
    const Currency q = line.Cant;
    const Currency s = line.SaldoFinal;
    TPricedLine out;
    // Starts from the whole balance per unit with no tax in it; this stands unless the article's
    // taxes are taken out below.
    out.PrNeto = out.PrNetoDr = out.PrNetoDetDr = quotient(dec, s, q);
    Currency f;
    Currency p;
    bool noGrav = false;
    // Three ways: an article without taxes gets the non-taxed rows unless the letter is C, which
    // gets no tax rows at all; an article with taxes on a voucher with DiscriminaIva gets the
    // non-taxed rows too; otherwise the article's taxes are taken out of the balance.
    if (in.ArtImptos.isEmpty()) {
        noGrav = in.Letra != QStringLiteral("C");
    } else if (in.DiscriminaIva) {
        noGrav = true;
    } else {
        // The first pass adds up fixed amounts in f and rates in p, because the net can be worked
        // out only when both sums are known. A tax with a fixed amount does not add its rate.
        for (const TLineImpto& tax : in.ArtImptos) {
            if (tax.MontoImpto > Currency())
                f = rnd(dec, f + tax.MontoImpto);
            else if (tax.Alicuota > Currency())
                p = rnd(dec, p + tax.Alicuota);
        }
        // Fixed taxes come off before the rates are divided out. With a balance of 121, quantity 2
        // and one rate of 21, net is 100, the unit net 50 and the tax row 21 on a base of 100.
        // Four decimals are kept here so that rounding happens once, in the unit price.
        const Currency net = withoutRate(4, s - f, p);
        out.PrNeto = out.PrNetoDr = out.PrNetoDetDr = quotient(dec, net, q);
        for (const TLineImpto& tax : in.ArtImptos) {
            TLineImpto row;
            row.ImptoID = tax.ImptoID;
            row.Impuesto = tax.Impuesto;
            row.Alicuota = tax.Alicuota;
            row.BaseImponible = product(dec, out.PrNetoDr, q);
            if (tax.MontoImpto > Currency()) {
                row.MontoImpto = quotient(dec, tax.MontoImpto, q);
                row.ImptoMontoFijo = row.MontoImpto;
            } else if (tax.Alicuota > Currency()) {
                row.MontoImpto = percentOf(dec, row.BaseImponible, tax.Alicuota);
            }
            out.Imptos << row;
        }
        // Up to here f counted for the whole line; from here on it is per unit, as it is added to
        // the unit price below.
        if (f > Currency())
            f = quotient(dec, f, q);
    }
    // These rows leave the unit net as it is. f and p are still 0 on this path, and the fixed
    // amount goes into f without being divided by the quantity.
    if (noGrav)
        for (const TLineImpto& tax : in.NoGravImptos) {
            TLineImpto row;
            row.ImptoID = tax.ImptoID;
            row.Impuesto = tax.Impuesto;
            row.Alicuota = tax.Alicuota;
            row.BaseImponible = product(dec, out.PrNetoDr, q);
            row.MontoImpto = row.ImptoMontoFijo = tax.MontoImpto;
            out.Imptos << row;
            f = rnd(dec, f + row.ImptoMontoFijo);
            p = rnd(dec, p + tax.Alicuota);
        }
    out.TotAlicuota = p;
    out.TotImptosMontoFijo = f;
    out.PrFinal = rnd(dec, withRate(4, out.PrNeto, p) + f);
    out.PrFinalDetDr = out.PrFinalDr = out.PrFinal;
    // For a balance of 100 and quantity 3 without taxes, the unit price is 33.33 and this product
    // 99.99, so d becomes -0.01 and the amount is put back to 100. PriceCancelledLine takes d off
    // the line totals as well.
    out.Importe = product(2, out.PrFinalDr, q);
    // Signed: the totals meet what is owed whichever way the line rounded.
    d = out.Importe - s;
    if (d != Currency())
        out.Importe = s;
    return out;
}

// Case B: a line nothing of which was paid is repeated.
TPricedLine repeatLine(const TCancelledLine& line, const TPricingInputs& in)
{
    const int dec = in.CantDec;
    TPricedLine out;
    out.PrNeto = line.PrNeto;
    out.PrNetoDetDr = line.PrNetoDetDr;
    out.PrNetoDr = line.PrNetoDr;
    out.PrFinal = line.PrFinal;
    out.PrFinalDetDr = line.PrFinalDetDr;
    out.PrFinalDr = line.PrFinalDr;
    out.PorcDtoRgo = line.PorcDrCancel;
    out.ImpDtoRgo = line.ImpDrCancel;
    out.Importe = line.Importe;
    Currency f;
    Currency p;
    // The tax rows are carried over unchanged; the loop just adds up their fixed amounts and rates
    // for the line's two tax totals.
    for (const TLineImpto& tax : in.CancelImptos) {
        out.Imptos << tax;
        f = rnd(dec, f + tax.ImptoMontoFijo);
        p = rnd(dec, p + tax.Alicuota);
    }
    out.TotAlicuota = p;
    out.TotImptosMontoFijo = f;
    return out;
}

// Case C: the rest of a partly paid line split with its own tax structure,
// the rounding difference placed on its first fixed tax, else its first rate.
TPricedLine splitWithLineTaxes(const TCancelledLine& line, const TPricingInputs& in)
{
    const int dec = in.CantDec;
    const Currency q = line.Cant;
    const Currency s = line.SaldoFinal;
    // Any tax without a positive fixed amount is handled as a rate, one with rate 0 included.
    const auto isFixed = [](const TLineImpto& tax) { return tax.ImptoMontoFijo > Currency(); };
    bool hasFixed = false;
    for (const TLineImpto& tax : in.CancelImptos)
        hasFixed = hasFixed || isFixed(tax);
    // PrNetoDr is the divisor of the discount percentage below, and the voucher total that of
    // fixedShare. The second matters just when there is a fixed tax, so a voucher total of 0 is
    // accepted without one.
    if (line.PrNetoDr == Currency())
        refuse(in, QStringLiteral("una de sus líneas tiene precio neto 0"));
    if (hasFixed && in.CbteImporte == Currency())
        refuse(in, QStringLiteral("su importe es 0"));
    // k := 1 + fixed tax / voucher total, four decimals; the tax's share of s.
    const auto fixedShare = [&](const TLineImpto& tax) {
        // With a fixed tax of 10 on a voucher of 100, k is 1.1; a balance of 55 gives 55 / 1.1 =
        // 50, so the tax's share is 5.
        const Currency k = Currency::fromInt(1) + quotient(4, tax.MontoImpto, in.CbteImporte);
        return rnd(dec, s - quotient(4, s, k));
    };

    TPricedLine out;
    // The net is what remains of the balance after the share of each fixed tax is taken off and
    // the summed rates are divided out. absolute keeps each step from going below zero.
    Currency netDr = s;
    for (const TLineImpto& tax : in.CancelImptos)
        if (isFixed(tax))
            netDr = rnd(dec, absolute(netDr - fixedShare(tax)));
    Currency rates;
    for (const TLineImpto& tax : in.CancelImptos)
        if (tax.Alicuota > Currency())
            rates = rnd(dec, rates + tax.Alicuota);
    if (rates > Currency())
        netDr = absolute(withoutRate(dec, netDr, rates));
    Currency net = netDr;
    // The cancelled line's own discount, as a percentage of its net.
    Currency g = quotient(4, absolute(line.PrNetoDr - line.PrNeto) * 100, line.PrNetoDr);
    // The difference was taken without its sign, which is put back here so that withRate leads
    // from the discounted net to the undiscounted one. With PrNetoDr 90 and PrNeto 100, g is
    // 11.1111, and a netDr of 45 gives a net of 50.
    if (line.PrNeto < line.PrNetoDr)
        g = -g;
    net = withRate(dec, netDr, g);
    Currency netDetDr = net;
    // The line's own percentage is applied to the undiscounted net, which gives the price after
    // the line discount or surcharge alone.
    if (line.PorcDrCancel != Currency())
        netDetDr = withRate(dec, netDetDr, line.PorcDrCancel);

    Currency rateTaxes;
    Currency fixedTaxes;
    // The taxes are added up once before any row is written, because the difference e must be
    // known when the row that takes it is built.
    for (const TLineImpto& tax : in.CancelImptos) {
        if (isFixed(tax))
            fixedTaxes += fixedShare(tax);
        else
            rateTaxes += percentOf(dec, netDr, tax.Alicuota);
    }
    // For a balance of 10 with one rate of 21 and two decimals, the net is 8.26 and the tax 1.73,
    // together 9.99. e is then 0.01 and the tax row is written as 1.74, so net and taxes add up to
    // the balance again.
    const Currency e = s - (netDr + rateTaxes + fixedTaxes);
    bool placed = e == Currency();

    Currency f;
    Currency tf;
    Currency td;
    Currency p;
    for (const TLineImpto& tax : in.CancelImptos) {
        TLineImpto row;
        row.ImptoID = tax.ImptoID;
        row.Impuesto = tax.Impuesto;
        row.Alicuota = tax.Alicuota;
        row.BaseImponible = netDr;
        if (isFixed(tax)) {
            row.MontoImpto = fixedShare(tax);
            row.ImptoMontoFijo = quotient(4, row.MontoImpto, q);
            // placed lets a single row take the difference. On a fixed tax it also goes into the
            // unit amount, divided by the quantity, so that both figures of the row agree.
            if (!placed && hasFixed) {
                row.MontoImpto += e;
                row.ImptoMontoFijo = rnd(dec, row.ImptoMontoFijo + quotient(4, e, q));
                placed = true;
            }
            f = rnd(dec, f + row.ImptoMontoFijo);
        } else {
            row.MontoImpto = percentOf(dec, row.BaseImponible, tax.Alicuota);
            // A rate takes the difference just when the line has no fixed tax, and a tax of rate 0
            // is passed over, as it should stay without an amount.
            if (tax.Alicuota > Currency() && !placed && !hasFixed) {
                row.MontoImpto += e;
                placed = true;
            }
            // td and tf are the rate taxes of one unit, on the net after the line's discount and
            // on the undiscounted net; they go into PrFinalDetDr and PrFinal below.
            td += percentOf(dec, quotient(4, netDetDr, q), tax.Alicuota);
            tf += percentOf(dec, quotient(4, net, q), tax.Alicuota);
            p = rnd(dec, p + tax.Alicuota);
        }
        out.Imptos << row;
    }
    out.TotAlicuota = p;
    out.TotImptosMontoFijo = f;
    out.PrNeto = quotient(dec, net, q);
    out.PrNetoDr = quotient(dec, netDr, q);
    out.PrFinal = rnd(dec, out.PrNeto + f + tf);
    out.PrNetoDetDr = quotient(dec, netDetDr, q);
    out.PrFinalDetDr = rnd(dec, out.PrNetoDetDr + f + td);
    out.PorcDtoRgo = line.PorcDrCancel;
    out.ImpDtoRgo = percentOf(dec, out.PrNeto, out.PorcDtoRgo);
    // The final price and the amount come straight from the balance and not from the rounded
    // parts, so the line cancels exactly what is owed.
    out.PrFinalDr = quotient(dec, s, q);
    out.Importe = s;
    return out;
}

} // namespace ReciboFiscalLinesUnit

namespace ReciboFiscalLines {

using namespace ReciboFiscalLinesUnit;

TPricedLine PriceCancelledLine(const TCancelledLine& Line, const TPricingInputs& Inputs)
{
    // Checked before a case is chosen, since cases A and C divide by the quantity.
    if (Line.Cant == Currency())
        refuse(Inputs, QStringLiteral("una de sus líneas tiene cantidad 0"));
    Currency d;
    TPricedLine out;
    // A line without taxes of its own takes case A. With taxes, a balance that reaches the amount
    // takes case B and a smaller one case C: for an amount of 100, a balance of 100 repeats the
    // line and one of 60 splits it. d stays 0 in B and C.
    if (!Line.TieneImptos)
        out = splitWithArticleTaxes(Line, Inputs, d);
    else if (Line.Saldo >= Line.Importe)
        out = repeatLine(Line, Inputs);
    else
        out = splitWithLineTaxes(Line, Inputs);
    const int dec = Inputs.CantDec;
    const Currency q = Line.Cant;
    // The price times the quantity keeps four decimals until d is taken off. In the example of
    // case A, 33.33 x 3 - (-0.01) gives 100.
    const auto total = [&](Currency price) { return rnd(dec, product(4, price, q) - d); };
    out.PrNetoTotal = total(out.PrNeto);
    out.PrNetoDrTotal = total(out.PrNetoDr);
    out.PrNetoDetDrTotal = total(out.PrNetoDetDr);
    out.PrFinalTotal = total(out.PrFinal);
    out.PrFinalDrTotal = total(out.PrFinalDr);
    out.PrFinalDetDrTotal = total(out.PrFinalDetDr);
    return out;
}

} // namespace ReciboFiscalLines

namespace ReciboFiscalLinesUnit {

TField* field(TClientDataSet& Row, const char* Name) { return Row.FieldByName(QLatin1String(Name)); }

// A missing or Null column counts as 0, so one reader can serve tax datasets that do not carry the
// same columns.
Currency amount(TClientDataSet& Row, const char* Name)
{
    const TField* found = Row.FindField(QLatin1String(Name));
    return found && !found->IsNull() ? found->AsCurrency() : Currency();
}

QList<TLineImpto> taxRows(TClientDataSet& Rows)
{
    QList<TLineImpto> found;
    // A closed dataset gives an empty list, which the pricing reads as no taxes.
    if (!Rows.Active())
        return found;
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        TLineImpto tax;
        tax.ImptoID = field(Rows, "IMPTO_ID")->AsInteger();
        if (const TField* name = Rows.FindField(QStringLiteral("IMPUESTO")))
            tax.Impuesto = name->AsString();
        tax.Alicuota = amount(Rows, "ALICUOTA");
        tax.BaseImponible = amount(Rows, "BASE_IMPONIBLE");
        tax.ImptoMontoFijo = amount(Rows, "IMPTO_MONTO_FIJO");
        tax.MontoImpto = amount(Rows, "MONTO_IMPTO");
        found << tax;
    }
    return found;
}

// The line of the owed voucher, as the receipt cancels it.
TCancelledLine cancelledLine(TClientDataSet& Lines)
{
    TCancelledLine line;
    line.Cant = amount(Lines, "CANT");
    line.Importe = amount(Lines, "IMPORTE");
    // SALDO decides whether the line is taken at all and which case prices it; SaldoFinal is the
    // amount that cases A and C split.
    line.Saldo = amount(Lines, "SALDO");
    line.SaldoFinal = amount(Lines, "SaldoFinal");
    line.TieneImptos = field(Lines, "TIENE_IMPTOS")->AsString() == u"S";
    line.PrNeto = amount(Lines, "PR_NETO");
    line.PrFinal = amount(Lines, "PR_FINAL");
    line.PrNetoDetDr = amount(Lines, "PR_NETO_DET_DR");
    line.PrFinalDetDr = amount(Lines, "PR_FINAL_DET_DR");
    line.PrNetoDr = amount(Lines, "PR_NETO_DR");
    line.PrFinalDr = amount(Lines, "PR_FINAL_DR");
    line.PorcDrCancel = amount(Lines, "PORC_DR_CANCEL");
    line.ImpDrCancel = amount(Lines, "IMP_DR_CANCEL");
    return line;
}

void writePriced(TClientDataSet& Det, const TPricedLine& Priced)
{
    const std::pair<const char*, Currency> values[] = {
        {"PR_NETO", Priced.PrNeto},
        {"PR_FINAL", Priced.PrFinal},
        {"PORC_DTO_RGO", Priced.PorcDtoRgo},
        {"IMP_DTO_RGO", Priced.ImpDtoRgo},
        {"PR_NETO_DET_DR", Priced.PrNetoDetDr},
        {"PR_FINAL_DET_DR", Priced.PrFinalDetDr},
        {"PR_NETO_DR", Priced.PrNetoDr},
        {"PR_FINAL_DR", Priced.PrFinalDr},
        {"TOT_ALICUOTA", Priced.TotAlicuota},
        {"TOT_IMPTOS_MONTO_FIJO", Priced.TotImptosMontoFijo},
        {"PR_NETO_TOTAL", Priced.PrNetoTotal},
        {"PR_FINAL_TOTAL", Priced.PrFinalTotal},
        {"PR_NETO_DR_TOTAL", Priced.PrNetoDrTotal},
        {"PR_FINAL_DR_TOTAL", Priced.PrFinalDrTotal},
        {"PR_NETO_DET_DR_TOTAL", Priced.PrNetoDetDrTotal},
        {"PR_FINAL_DET_DR_TOTAL", Priced.PrFinalDetDrTotal},
        {"IMPORTE", Priced.Importe},
    };
    // Det must be in edit or insert state, and the caller posts it. A field missing from the table
    // does not go unnoticed here, as it would with amount().
    for (const auto& [name, value] : values)
        field(Det, name)->SetAsCurrency(value);
    field(Det, "SALDO")->SetAsCurrency(Currency());
}

// The receipt's line numbers its own rows: its taxes name it.
void numberLine(TFBClientDataSet& Det)
{
    TField* key = field(Det, "CBTEDET_ID");
    // A key that is already set is kept. Otherwise the line gets one more than the highest so far,
    // 8 after 7, or 1 when there is none.
    if (!key->IsNull())
        return;
    const TField* highest = Det.FindField(QStringLiteral("NextID"));
    key->SetAsInteger(highest && !highest->IsNull() ? highest->AsInteger() + 1 : 1);
}

void appendLine(const TBuildContext& Context, TClientDataSet& Balance, TClientDataSet& Lines, const TPricedLine& Priced)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& det = *mdc.tbCbteDet;
    det.Append();
    // The number is given before the line is posted, as the tax rows below refer to it.
    numberLine(det);
    // This link back to the owed line is how later calls find the receipt's line: to skip it, to
    // delete it or to correct it. Lines must stand on the row that Priced was worked out from.
    field(det, "CANCEL_CBTEDET_ID")->SetValue(field(Lines, "CBTEDET_ID")->Value());
    for (const char* name : {"ART_ID", "COD_ART", "ART_CLASIF_ID", "CANT", "LN_CRED_ID"})
        field(det, name)->SetValue(field(Lines, name)->Value());
    QString description = field(Lines, "DESCRIPCION")->AsString();
    const TField* imputed = Balance.FindField(QStringLiteral("FEC_IMPUT"));
    if (Context.ArtDscrEdit && imputed && !imputed->IsNull())
        description += u' ' + FormatDateTime(QStringLiteral("mm/yyyy"), imputed->AsDateTime());
    // The cut comes after the month has been added, so the whole text keeps to 150 characters.
    field(det, "DESCRIPCION")->SetAsString(description.left(150));
    writePriced(det, Priced);
    det.Post();
    TFBClientDataSet& taxes = *mdc.tbCbteDetImpto;
    // Read back from the posted line, so each tax row carries the number the line really has.
    const Variant lineID = field(det, "CBTEDET_ID")->Value();
    for (const TLineImpto& tax : Priced.Imptos) {
        taxes.Append();
        field(taxes, "CBTEDET_ID")->SetValue(lineID);
        field(taxes, "IMPTO_ID")->SetAsInteger(tax.ImptoID);
        field(taxes, "IMPUESTO")->SetAsString(tax.Impuesto);
        field(taxes, "ALICUOTA")->SetAsCurrency(tax.Alicuota);
        field(taxes, "BASE_IMPONIBLE")->SetAsCurrency(tax.BaseImponible);
        field(taxes, "IMPTO_MONTO_FIJO")->SetAsCurrency(tax.ImptoMontoFijo);
        field(taxes, "MONTO_IMPTO")->SetAsCurrency(tax.MontoImpto);
        taxes.Post();
    }
}

// The owed lines of the balance.
QSet<qint64> cancelledIDs(TClientDataSet& Lines)
{
    QSet<qint64> ids;
    // The walk leaves Lines past its last row; BuildDetFromImput goes back to the first one when
    // it is done.
    for (Lines.First(); !Lines.Eof(); Lines.Next())
        ids.insert(field(Lines, "CBTEDET_ID")->AsLargeInt());
    return ids;
}

// The owed lines the receipt's lines cancel, in one pass.
QSet<qint64> cancellingIDs(TClientDataSet& Det)
{
    QSet<qint64> ids;
    TClientDataSet each;
    // A clone is walked, so the cursor of the receipt's lines does not move.
    each.CloneCursor(&Det, true);
    for (each.First(); !each.Eof(); each.Next())
        if (const TField* cancelled = field(each, "CANCEL_CBTEDET_ID"); !cancelled->IsNull())
            ids.insert(cancelled->AsLargeInt());
    return ids;
}

void deleteCancelling(TClientDataSet& Det, const QSet<qint64>& Cancelled)
{
    // Delete leaves the cursor on the row that follows, so Next is called just when nothing was
    // deleted; calling it both times would skip a row. Lines with a Null link cancel nothing and
    // are kept.
    for (Det.First(); !Det.Eof();) {
        const TField* cancelled = field(Det, "CANCEL_CBTEDET_ID");
        if (!cancelled->IsNull() && Cancelled.contains(cancelled->AsLargeInt()))
            Det.Delete();
        else
            Det.Next();
    }
}

// Keeps the controls of a dataset disabled for the length of a scope, an early return or an
// exception included. It holds a reference, so the dataset must outlive it.
struct ControlsOff
{
    explicit ControlsOff(TClientDataSet& DataSet) : m_dataSet(DataSet) { m_dataSet.DisableControls(); }
    ~ControlsOff() { m_dataSet.EnableControls(); }
    TClientDataSet& m_dataSet;
};

} // namespace ReciboFiscalLinesUnit

namespace ReciboFiscalLines {

TTaxSources ServerTaxSources(int NoGravImptoID)
{
    using namespace ReciboFiscalLinesUnit;
    TTaxSources sources;
    // Each source looks the module up when it is called and keeps no reference to it between
    // calls.
    sources.ArtImptos = [](int ArtID) {
        TMDO& mdo = RequireModule<TMDO>();
        // The guard is set before the dataset is opened, so it is closed even when opening or
        // reading fails. taxRows has copied the rows into a list by then.
        const auto close = qScopeGuard([&mdo] { mdo.tbArtImpto->Close(); });
        mdo.OpenArtImpto(ArtID, SaleProfile);
        return taxRows(*mdo.tbArtImpto);
    };
    sources.CancelImptos = [](int CbteDetID) {
        TMDO& mdo = RequireModule<TMDO>();
        const auto close = qScopeGuard([&mdo] { mdo.CloseCbteDetImpto(); });
        mdo.OpenCbteDetImpto(CbteDetID);
        return taxRows(*mdo.tbCbteDetImpto);
    };
    // The ID is captured by value, because the callable is used after this function has returned.
    sources.NoGravImptos = [NoGravImptoID] {
        TMDO& mdo = RequireModule<TMDO>();
        const auto close = qScopeGuard([&mdo] { mdo.CloseImpuesto(); });
        mdo.OpenImpuesto(NoGravImptoID);
        return taxRows(*mdo.tbImpuesto);
    };
    return sources;
}

void BuildDetFromImput(bool Imputar, const TBuildContext& Context)
{
    using namespace ReciboFiscalLinesUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& balance = *mdc.tbCbteSaldos;
    TFBClientDataSet& lines = *mdc.tbCbteImputDet;
    TFBClientDataSet& det = *mdc.tbCbteDet;
    const ControlsOff linesOff(lines);
    const ControlsOff detOff(det);
    TPricingInputs inputs;
    inputs.CantDec = Context.CantDec;
    inputs.Letra = Context.Letra;
    // Voucher data comes from the balance row the cursor stands on and holds for all its lines.
    inputs.DiscriminaIva = field(balance, "DISCRIMINA_IVA")->AsString() == u"S";
    inputs.CbteImporte = amount(balance, "IMPORTE");
    inputs.CbteDscr = field(balance, "CbteDscr")->AsString();
    if (!Imputar) {
        // The lines that cancel this balance go, whichever call added them. Their tax rows are not
        // touched here; UpdateDetRgoImput removes rows whose line is gone.
        deleteCancelling(det, cancelledIDs(lines));
        lines.First();
        return;
    }
    // A balance this receipt has not imputed yet has no lines in it: the
    // receipt's lines are read only when imputing again.
    const QSet<qint64> existing =
        field(balance, "CPDET")->AsString() == u"N" ? cancellingIDs(det) : QSet<qint64>();
    // Taxes are fetched when first needed: the non-taxed ones once per call, an article's once
    // however many lines it has.
    bool noGravRead = false;
    QHash<int, QList<TLineImpto>> articleTaxes;
    // Priced first, appended after: a refused line leaves the receipt as it was.
    QList<std::pair<TBookmark, TPricedLine>> priced;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        // Lines the receipt already cancels are skipped, so imputing the same balance again adds
        // no duplicates; so are lines with nothing left to pay.
        if (existing.contains(field(lines, "CBTEDET_ID")->AsLargeInt()) || amount(lines, "SALDO") <= Currency())
            continue;
        const TCancelledLine line = cancelledLine(lines);
        // inputs is reused from line to line, and a list left from an earlier line does no harm:
        // lines with taxes read CancelImptos, the others ArtImptos and NoGravImptos, and the list
        // needed is set here first.
        if (line.TieneImptos) {
            inputs.CancelImptos = Context.Sources.CancelImptos(field(lines, "CBTEDET_ID")->AsInteger());
        } else {
            const int artID = field(lines, "ART_ID")->AsInteger();
            if (!articleTaxes.contains(artID))
                articleTaxes.insert(artID, Context.Sources.ArtImptos(artID));
            inputs.ArtImptos = articleTaxes.value(artID);
            if (!noGravRead) {
                inputs.NoGravImptos = Context.Sources.NoGravImptos();
                noGravRead = true;
            }
        }
        // The bookmark is kept because appendLine copies fields from the owed line, so the second
        // loop has to return to it.
        priced.append({lines.GetBookmark(), PriceCancelledLine(line, inputs)});
    }
    for (const auto& [line, prices] : priced) {
        lines.GotoBookmark(line);
        appendLine(Context, balance, lines, prices);
    }
    lines.First();
}

void UpdateDetRgoImput(TClientDataSet& Det, TClientDataSet& DetImpto)
{
    using namespace ReciboFiscalLinesUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& balances = *mdc.tbCbteSaldos;
    TFBClientDataSet& lines = *mdc.tbCbteImputDet;
    if (!Det.Active() || !balances.Active())
        return;
    // The walk below visits every balance, so the clerk's row is remembered here.
    const TBookmark kept = balances.GetBookmark();
    const ControlsOff balancesOff(balances);
    const ControlsOff linesOff(lines);
    // Declared after the two ControlsOff objects, so it runs before them: the cursor is back in
    // place before the controls are enabled again. The bookmark is tested first, as the row may be
    // gone.
    const auto restore = qScopeGuard([&] {
        if (balances.BookmarkValid(kept))
            balances.GotoBookmark(kept);
    });
    for (balances.First(); !balances.Eof(); balances.Next()) {
        const bool waived = amount(balances, "IMP_DTO") > Currency();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (field(lines, "ART_DTO_RGO_ID")->AsInteger() != SurchargeLine)
                continue;
            // Locate also moves Det to the line found, which the deletion and the edit below rely
            // on. A surcharge the receipt does not hold is passed over.
            if (!Det.Locate(QStringLiteral("CANCEL_CBTEDET_ID"), field(lines, "CBTEDET_ID")->Value()))
                continue;
            const Currency imputed = amount(lines, "IMP_IMPUT");
            // A surcharge with nothing imputed leaves the receipt, whether or not the balance has
            // a discount. Its tax rows go in the last loop.
            if (imputed == Currency()) {
                Det.Delete();
                continue;
            }
            // Without a discount on the balance the prices worked out at imputation stand.
            if (!waived)
                continue;
            Det.Edit();
            // Unit prices, totals and amount all take the imputed figure: a surcharge of 50 of
            // which 30 is imputed ends with 30 in each.
            for (const char* name : {"PR_NETO", "PR_FINAL", "PR_NETO_DET_DR", "PR_FINAL_DET_DR", "PR_NETO_DR",
                                     "PR_FINAL_DR", "PR_NETO_TOTAL", "PR_FINAL_TOTAL", "PR_NETO_DR_TOTAL",
                                     "PR_FINAL_DR_TOTAL", "PR_NETO_DET_DR_TOTAL", "PR_FINAL_DET_DR_TOTAL", "IMPORTE"})
                field(Det, name)->SetAsCurrency(imputed);
            Det.Post();
            const int lineID = field(Det, "CBTEDET_ID")->AsInteger();
            for (DetImpto.First(); !DetImpto.Eof(); DetImpto.Next()) {
                // Rows that already have this base are not edited, which avoids needless changes.
                // Just the base is written; rate and tax amounts stay as they were.
                if (field(DetImpto, "CBTEDET_ID")->AsInteger() != lineID || amount(DetImpto, "BASE_IMPONIBLE") == imputed)
                    continue;
                DetImpto.Edit();
                field(DetImpto, "BASE_IMPONIBLE")->SetAsCurrency(imputed);
                DetImpto.Post();
            }
        }
    }
    // Tax rows whose line is gone go too.
    QSet<int> lineIDs;
    {
        TClientDataSet each;
        // The numbers are collected after all deletions above, so a line removed there no longer
        // protects its tax rows.
        each.CloneCursor(&Det, true);
        for (each.First(); !each.Eof(); each.Next())
            lineIDs.insert(field(each, "CBTEDET_ID")->AsInteger());
    }
    if (!DetImpto.Active())
        return;
    // The same pattern as deleteCancelling: a deletion already brings up the next row, so Next is
    // called for kept rows alone.
    for (DetImpto.First(); !DetImpto.Eof();) {
        if (lineIDs.contains(field(DetImpto, "CBTEDET_ID")->AsInteger()))
            DetImpto.Next();
        else
            DetImpto.Delete();
    }
}

} // namespace ReciboFiscalLines

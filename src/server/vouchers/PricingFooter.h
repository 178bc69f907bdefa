#pragma once

// The footer the server computes for a voucher (call 41), in NRO_ORDEN order:
//   -100     "Subtotal": the lines after their own discounts and before the
//            global ones: BASE_IMPONIBLE the net amounts (the base the global
//            discount frame turns an amount into a percentage with), IMPORTE
//            the final amounts, MONTO_IMPTO the taxes between them.
//   -20, -21 one row per global discount (PORC < 0), -10, -11 one per
//            surcharge, in the order of the voucher's rows, each applied to
//            the amounts the rows before it left: BASE_IMPONIBLE its part of
//            the net, IMPORTE its part of the final amount, MONTO_IMPTO the
//            difference; captioned " Descuento 5%", " Recargo 10%".
//   0        "Total": net, taxes and final amount after the global rows.
//   100-199  one row per tax, BZO_ID 17, ID the tax, in IMPTO_ID order: PORC
//            its rate, BASE_IMPONIBLE and MONTO_IMPTO (= IMPORTE) the sums of
//            the lines' rows of that tax.
//   1        the gross-income perception, only when the caller asks for it
//            (PerceptionRow).
// Rows below 100 read on their own when VAT is not itemised. Every row comes
// with DEL empty: a perception the clerk typed as row 1 (DEL "S") stays the
// client's, untouched by any recomputation.
// Net amounts round to the voucher's decimals, final ones to 2, half away
// from zero.

#include "common/Currency.h"
#include "server/vouchers/PricingRules.h"

#include <QList>
#include <QString>

#include <optional>

// What the footer takes from a line.
struct FooterLine
{
    Currency netBeforeGlobal;   // PR_NETO_DET_DR_TOTAL
    Currency finalBeforeGlobal; // PR_FINAL_DET_DR_TOTAL
    QList<PricedTax> taxes;
};

struct FooterRow
{
    int nroOrden = 0;
    std::optional<int> bzoId;
    QString texto;
    std::optional<int> id;
    Currency porc;
    Currency baseImponible;
    Currency montoImpto;
    Currency importe;
};

inline constexpr int TaxBusinessObject = 17;

// globalPercents: PORC of the voucher's global discount and surcharge rows,
// in their order. Raises a Spanish error beyond 100 taxes or 10 rows of a kind.
QList<FooterRow> CalcFooter(const QList<FooterLine>& lines, const QList<Currency>& globalPercents, int cantDec);

// Row 1, the gross-income perception a client voucher asks for: BZO_ID 17,
// BASE_IMPONIBLE the total's net amount, MONTO_IMPTO (= IMPORTE) its rate
// percent of it to the voucher's decimals. Rows holds the total (row 0).
FooterRow PerceptionRow(const QList<FooterRow>& rows, Currency rate, int cantDec);

// " Descuento 5%", " Recargo 2,5%", " Dto/Rgo 0%".
QString GlobalRowCaption(Currency percent);

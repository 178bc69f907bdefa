#pragma once

// The footer the server computes for a voucher (call 41), and the one rule
// every total of a voucher follows.
//
// The rule. A line's amount (IMPORTE) is its quantity times its final unit
// price after every discount, to the book's decimals; the voucher's total is
// the sum of its lines' amounts, nothing else. The lines that carry the same
// taxes form one group: its fixed taxes are their quantity times the amount
// per unit (a global discount never reaches them), and the rest, the group's
// gross, splits into net and taxes so that net + taxes = gross exactly: the
// net is the gross without the group's rates, to the book's decimals; each
// rate but the largest takes its percentage of the net, and the largest the
// remainder. The same split before the global rows gives the subtotal.
//
// Rows, in NRO_ORDEN order:
//   -100     "Subtotal": the lines after their own discounts and before the
//            global ones: IMPORTE their amounts, BASE_IMPONIBLE the net,
//            MONTO_IMPTO the taxes between them.
//   -20, -21 one row per global discount (PORC < 0), -10, -11 one per
//            surcharge, each applied to what the rows before it left; the
//            last one in the voucher's order takes what is left to reach the
//            total, so the subtotal and these rows add up to it exactly.
//            Captioned " Descuento 5%", " Recargo 10%".
//   0        "Subtotal c/ Bonif.": the sum of the lines' amounts, its net and
//            its taxes. An itemised invoice shows this row by its net, ahead
//            of its taxes, so it is no "Total": the voucher's total is its
//            amount (FooterAmount). The books read the voucher's net here.
//   100-199  one row per tax, BZO_ID 17, ID the tax, in IMPTO_ID order: PORC
//            its rate, BASE_IMPONIBLE the net of the groups carrying it and
//            MONTO_IMPTO (= IMPORTE) its share of their taxes.
//   1        the gross-income perception, only when the caller asks for it
//            (PerceptionRow); the voucher's amount is the total plus it.
// Rows below 100 read on their own when VAT is not itemised. Every row comes
// with DEL empty: a perception the clerk typed as row 1 (DEL "S") stays the
// client's, untouched by any recomputation. Every figure has the book's
// decimals, half away from zero.

#include "common/Currency.h"
#include "common/DtoRgoCaption.h"
#include "server/vouchers/PricingRules.h"

#include <QList>
#include <QString>

#include <optional>

// What the footer takes from a line.
struct FooterLine
{
    Currency cant;
    Currency gross;             // IMPORTE: after every discount, at the book's decimals
    Currency grossBeforeGlobal; // the same before the voucher's global rows
    QList<PricingTax> taxes;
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
inline constexpr int FooterSubtotalOrder = -100;
inline constexpr int FooterTotalOrder = 0;
inline constexpr int FooterPerceptionOrder = 1;

// A priced line as the footer takes it: its amount before the global rows is
// its quantity times its final price after its own discount (its total
// before them, when it comes without that price).
FooterLine FooterLineOf(const PricedLine& line, int cantDec);

// globalPercents: PORC of the voucher's global discount and surcharge rows,
// in their order. Raises a Spanish error beyond 100 taxes or 10 rows of a kind.
QList<FooterRow> CalcFooter(const QList<FooterLine>& lines, const QList<Currency>& globalPercents, int cantDec);

// Row 1, the gross-income perception a client voucher asks for: BZO_ID 17, ID
// the perception's tax (when there is one), BASE_IMPONIBLE the total's net,
// MONTO_IMPTO (= IMPORTE) its rate percent of it to the voucher's decimals.
// Rows holds the total (row 0).
FooterRow PerceptionRow(const QList<FooterRow>& rows, Currency rate, std::optional<int> imptoId, int cantDec);

// The voucher's amount: the total plus the perception rows (NRO_ORDEN 1).
Currency FooterAmount(const QList<FooterRow>& rows);


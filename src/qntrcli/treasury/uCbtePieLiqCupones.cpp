/*
 * Rebuilds the footer from nothing: a subtotal row, then a pass over the deductions that writes
 * them as negative rows and folds their nested taxes into one row per tax, then a total row.
 * Moving the cursor of Deducciones is what changes the rows Imptos shows, so the taxes have to be
 * read inside that pass. Tax rows get appended between deductions, and NRO_ORDEN carries the
 * position they are meant to have.
 */
#include "qntrcli/treasury/uCbtePieLiqCupones.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

namespace CbtePieLiqCuponesUnit {

constexpr int SubtotalOrder = -100;
// Counts upwards, so three deductions get -20, -19 and -18; the 120th gets 99, the last value
// below the first tax.
constexpr int FirstDeductionOrder = -20;
constexpr int FirstTaxOrder = 100;
constexpr int TotalOrder = 200;
constexpr int ArticleObject = 3;
constexpr int TaxObject = 17;

TField* field(TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

Currency amount(TClientDataSet& rows, const char* name) { return field(rows, name)->AsCurrency(); }

void appendTotal(TClientDataSet& pie, int order, const QString& text, Currency total)
{
    pie.Append();
    field(pie, "NRO_ORDEN")->SetAsInteger(order);
    field(pie, "TEXTO")->SetAsString(text);
    field(pie, "PORC")->SetAsCurrency(Currency());
    field(pie, "BASE_IMPONIBLE")->SetAsCurrency(total);
    field(pie, "MONTO_IMPTO")->SetAsCurrency(Currency());
    field(pie, "IMPORTE")->SetAsCurrency(total);
    pie.Post();
}

} // namespace CbtePieLiqCuponesUnit

Currency SetCbtePieLiqCupones(TFBClientDataSet& Pie, Currency Cupones, TFBClientDataSet& Deducciones,
                              TFBClientDataSet& Imptos)
{
    using namespace CbtePieLiqCuponesUnit;
    // The pending edit is dropped instead of posted, because its row is about to be deleted.
    if (Pie.IsEditing())
        Pie.Cancel();
    Pie.DeleteAll();
    appendTotal(Pie, SubtotalOrder, QStringLiteral("Subtotal"), Cupones);
    Currency deducted;
    int deductionOrder = FirstDeductionOrder;
    int taxOrder = FirstTaxOrder;
    const bool any = Deducciones.Active() && !Deducciones.IsEmpty();
    // The pass moves the deductions' cursor; the bookmark puts it back at the end, and with it the
    // nested taxes on view.
    const auto keep = Deducciones.GetBookmark();
    for (Deducciones.First(); any && !Deducciones.Eof(); Deducciones.Next()) {
        // Summed with its own sign, while the footer rows show it negated: coupons of 1000 with
        // deductions of 30 and 12 give rows of -30 and -12 and a total of 958.
        deducted += amount(Deducciones, "IMPORTE");
        Pie.Append();
        field(Pie, "NRO_ORDEN")->SetAsInteger(deductionOrder++);
        field(Pie, "BZO_ID")->SetAsInteger(ArticleObject);
        field(Pie, "ID")->SetValue(field(Deducciones, "ART_ID")->Value());
        field(Pie, "TEXTO")->SetAsString(QStringLiteral("  ") + field(Deducciones, "DESCRIPCION")->AsString());
        field(Pie, "PORC")->SetAsCurrency(Currency());
        field(Pie, "BASE_IMPONIBLE")->SetAsCurrency(-amount(Deducciones, "PR_NETO"));
        field(Pie, "MONTO_IMPTO")->SetAsCurrency(-amount(Deducciones, "MTO_IMPTOS"));
        field(Pie, "IMPORTE")->SetAsCurrency(-amount(Deducciones, "IMPORTE"));
        Pie.Post();
        // Taxes shared by several deductions add up in one row.
        for (Imptos.First(); !Imptos.Eof(); Imptos.Next()) {
            const int tax = field(Imptos, "IMPTO_ID")->AsInteger();
            // The kind is part of the key because a deduction's article may have the same id as a
            // tax. A hit leaves the cursor on that row, which Edit then changes.
            if (Pie.Locate(QStringLiteral("BZO_ID;ID"), Variant::arrayOf({TaxObject, tax}))) {
                Pie.Edit();
                // The stored base is already negative, so a further one is subtracted: -100 and a
                // new 50 give -150. Text and rate stay those of the first deduction that brought
                // the tax.
                field(Pie, "BASE_IMPONIBLE")->SetAsCurrency(amount(Pie, "BASE_IMPONIBLE") - amount(Imptos, "BASE_IMPONIBLE"));
                field(Pie, "MONTO_IMPTO")->SetAsCurrency(amount(Pie, "MONTO_IMPTO") - amount(Imptos, "MONTO_IMPTO"));
            } else {
                Pie.Append();
                field(Pie, "NRO_ORDEN")->SetAsInteger(taxOrder++);
                field(Pie, "BZO_ID")->SetAsInteger(TaxObject);
                field(Pie, "ID")->SetAsInteger(tax);
                field(Pie, "TEXTO")->SetAsString(QStringLiteral("  ") + field(Imptos, "IMPUESTO")->AsString());
                field(Pie, "PORC")->SetAsCurrency(amount(Imptos, "ALICUOTA"));
                field(Pie, "BASE_IMPONIBLE")->SetAsCurrency(-amount(Imptos, "BASE_IMPONIBLE"));
                field(Pie, "MONTO_IMPTO")->SetAsCurrency(-amount(Imptos, "MONTO_IMPTO"));
                // Zero, so that the IMPORTE of subtotal, deductions and taxes adds up to the
                // total.
                field(Pie, "IMPORTE")->SetAsCurrency(Currency());
            }
            Pie.Post();
        }
    }
    if (any)
        Deducciones.GotoBookmark(keep);
    const Currency total = Cupones - deducted;
    // Without deductions the footer ends at the subtotal, and the returned total equals Cupones.
    if (any)
        appendTotal(Pie, TotalOrder, QStringLiteral("Total"), total);
    return total;
}

/*
 * Prices the concepts of a credit line and keeps voucher lines, tax rows and footers in step.
 * LoadConceptos copies the line's concepts into the caller's Conceptos and Impuestos datasets;
 * Recalc walks those same rows again when capital, interest or other amounts change. Both rebuild
 * the running sums from zero, so the sum fields mirror the last pass. The free functions serve
 * footers: AddCbteAuxSubtotal empties and refills one, AddImptosPie folds the lines' taxes into
 * it, and AddCbteAuxTotal appends a total row.
 */
#include "qntrcli/credit/uCbteConceptos.h"

#include "common/ToolBox.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/core/uCustomDM.h"

#include <QScopeGuard>

namespace CbteConceptosUnit {

using namespace CreditFields;

// PR_FINAL := PR_NETO + TOT_IMPTOS with its copies, IMPORTE and SALDO.
void setFinal(TClientDataSet& Line, Currency Neto, Currency Taxes)
{
    // The net copies and the final copies must move together; with Neto 100 and Taxes 21 the first
    // three take 100 and the last five take 121.
    for (const char16_t* name : {u"PR_NETO", u"PR_NETO_DR", u"PR_NETO_DET_DR"})
        setAmount(Line, name, Neto);
    setAmount(Line, u"TOT_IMPTOS", Taxes);
    for (const char16_t* name : {u"PR_FINAL", u"PR_FINAL_DR", u"PR_FINAL_DET_DR", u"IMPORTE", u"SALDO"})
        setAmount(Line, name, Neto + Taxes);
}

// Both classes follow the Interes field in Recalc and are never priced by Otros.
bool isInterest(int ArtClasifID) { return ArtClasifID == 2 || ArtClasifID == 8; }

// The concept's tax rows: their rates, and the sum of their amounts.
struct TaxSums
{
    double rates = 0;
    Currency amounts;
};

// Walks the tax rows of the current concept line and leaves their cursor at the end, so a caller
// must not rely on its position afterwards.
TaxSums taxSums(TClientDataSet& Taxes)
{
    TaxSums sums;
    // Closed tax rows count as no taxes: both sums stay 0.
    if (!Taxes.Active())
        return sums;
    for (Taxes.First(); !Taxes.Eof(); Taxes.Next()) {
        sums.rates += amount(Taxes, u"ALICUOTA").toDouble();
        sums.amounts += amount(Taxes, u"MONTO_IMPTO");
    }
    return sums;
}

} // namespace CbteConceptosUnit

using namespace CreditFields;
using namespace CbteConceptosUnit;

// Multiplies before any rounding to the voucher's decimals: 21 percent of 150.55 gives 31.6155,
// which the callers then round themselves.
Currency PercentOf(Currency Percent, Currency Base)
{
    return Currency::fromDouble(Percent.toLongDouble() / 100 * Base.toLongDouble());
}

TCbteConceptos::TCbteConceptos(int PrcID) : PrcID(PrcID) {}

// Raises when the script module does not exist, since a price of 0 would pass for a concept
// without a formula.
Currency TCbteConceptos::GetImporteFuncion(int ArtID) const
{
    TMDS* scripts = TCustomDM::Find<TMDS>();
    if (!scripts)
        throw Exception(QStringLiteral("El módulo de fórmulas no fue creado"));
    return scripts->EvalLineaArtImporte(ArtID, LnCredID);
}

// Makes one pass over the credit line's concepts. A line must be posted before its tax rows can be
// written, and is then edited a second time to take the totals those rows add up to.
void TCbteConceptos::LoadConceptos()
{
    if (!Conceptos || !Conceptos->Active() || LnCredID <= 0)
        return;
    // Cleared up front because the loop adds to them; a second load would otherwise double the
    // sums.
    CptosFinanciados = CptosCuota = ImptosCptosCuota = Currency();
    PorcImptosInteres = 0;
    const ControlsOff off(*Conceptos);
    TMDC& mdc = MDC();
    mdc.OpenLineaCptos(LnCredID, 0);
    // Closes the source concepts on every way out, including an exception from a formula.
    const auto close = qScopeGuard([&mdc] { mdc.CloseLineaCptos(); });
    TClientDataSet& line = *mdc.tbLineaCptos;
    TClientDataSet& lineTaxes = *mdc.tbLineaCptosImptos;
    for (line.First(); !line.Eof(); line.Next()) {
        // Action 3 and concepts not enabled never reach the voucher.
        const int action = integer(line, u"ART_ACCION_ID");
        if (text(line, u"ENABLED") != u"S" || action == 3)
            continue;
        const int artId = integer(line, u"ART_ID");
        const int artClass = integer(line, u"ART_CLASIF_ID");
        // A concept already on the voucher is updated in place, so loading again does not
        // duplicate it.
        if (Conceptos->Locate(u"ART_ID"_qs, Variant(artId)))
            Conceptos->Edit();
        else
            Conceptos->Append();
        linkToMaster(*Conceptos, u"CBTE_ID");
        field(*Conceptos, u"LN_CRED_ID")->SetAsInteger(LnCredID);
        for (const char16_t* name : {u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID", u"CBTEDEF_ID",
                                     u"CBTEREL_CLASIF_ID"})
            field(*Conceptos, name)->SetValue(field(line, name)->Value());
        field(*Conceptos, u"ART_ACCION_ID")->SetAsInteger(action);
        const int relation = integer(line, u"CBTEREL_CLASIF_ID");
        // Marks "S" when the action is below 1 and the relation is not 2. Action 0 with relation 1
        // gives "S"; action 1, or relation 2 with any action, gives "N".
        field(*Conceptos, u"BORRAR_ITEM")->SetAsString(action < 1 && relation != 2 ? u"S"_qs : u"N"_qs);
        field(*Conceptos, u"CANCELA_EN_EMISION")
            ->SetAsString(text(line, u"CANCELA_EN_EMISION") == u"S" ? u"S"_qs : u"N"_qs);
        setAmount(*Conceptos, u"PORC_DTO_RGO", Currency());
        setAmount(*Conceptos, u"IMP_DTO_RGO", Currency());
        // Classes 1 and 2 get no formula price: their net is the capital or the interest that
        // Recalc writes.
        if (artClass != 1 && artClass != 2) {
            const Currency neto = RoundDecimals(Decimales, GetImporteFuncion(artId));
            setAmount(*Conceptos, u"PR_NETO", neto);
            setAmount(*Conceptos, u"PR_NETO_DR", neto);
        }
        // The tax rows are the posted line's details.
        Conceptos->Post();
        // Read back from the posted line, so a class 1 or 2 line that was found again is taxed on
        // the net it already holds.
        const Currency neto = amount(*Conceptos, u"PR_NETO");
        Currency taxes;
        double rates = 0;
        // Action 2 concepts are added to the capital net of tax, so they get no tax rows here.
        if (CalcImptos && action != 2) {
            for (lineTaxes.First(); !lineTaxes.Eof(); lineTaxes.Next()) {
                const Currency rate = amount(lineTaxes, u"ALICUOTA");
                rates += rate.toDouble();
                // A rate of 0 or less writes no tax row, though it has already entered the sum of
                // rates.
                if (rate <= Currency())
                    continue;
                // Searches among the current line's own tax rows, so reloading refreshes a tax
                // instead of adding it twice.
                if (Impuestos->Locate(u"IMPTO_ID"_qs, field(lineTaxes, u"IMPTO_ID")->Value()))
                    Impuestos->Edit();
                else
                    Impuestos->Append();
                linkToMaster(*Impuestos, u"CBTEDET_ID");
                for (const char16_t* name : {u"IMPTO_ID", u"IMPUESTO", u"ALICUOTA"})
                    field(*Impuestos, name)->SetValue(field(lineTaxes, name)->Value());
                setAmount(*Impuestos, u"BASE_IMPONIBLE", neto);
                // With two decimals, 21 percent of 150.55 is 31.6155 and is stored as 31.62. Each
                // tax is rounded before it enters the line's total, so the total equals the sum of
                // its rows.
                const Currency tax = RoundDecimals(Decimales, PercentOf(rate, neto));
                setAmount(*Impuestos, u"MONTO_IMPTO", tax);
                // The tax row carries its line's mark, so that rows can be selected by BORRAR_ITEM
                // at either level.
                field(*Impuestos, u"BORRAR_ITEM")->SetValue(field(*Conceptos, u"BORRAR_ITEM")->Value());
                Impuestos->Post();
                taxes += tax;
            }
        }
        if (artClass == 2)
            PorcImptosInteres += rates;
        // Posting ended the first edit, so the line is opened again for the tax total and the
        // final amounts.
        Conceptos->Edit();
        setAmount(*Conceptos, u"TOT_IMPTOS", taxes);
        for (const char16_t* name : {u"PR_FINAL", u"PR_FINAL_DR", u"IMPORTE", u"SALDO"})
            setAmount(*Conceptos, name, neto + taxes);
        setAmount(*Conceptos, u"SUM_DET", Currency());
        // Capital and interest stay out of these sums. Action 1 adds to what the instalments
        // charge, net and taxes apart; action 2 adds to what is financed; other actions add to
        // neither.
        if (artClass != 1 && artClass != 2) {
            if (action == 1) {
                CptosCuota += neto;
                ImptosCptosCuota += taxes;
            } else if (action == 2) {
                CptosFinanciados += neto;
            }
        }
        Conceptos->Post();
    }
    Conceptos->First();
    // A capital of 1000 with 50 of financed concepts gives 1050 documented.
    CapitalDocumentado = Capital + CptosFinanciados;
}

// Reprices the loaded lines by class without touching the source concepts. A negative argument
// means "keep", so 0 is a real value and does overwrite.
void TCbteConceptos::Recalc(Currency NewCapital, Currency NewInteres, Currency Otros)
{
    if (!Conceptos || !Conceptos->Active())
        return;
    // Called before the sums are cleared and the lines are read, so what the handler sets on the
    // object is used in this pass.
    if (OnBeforeRecalc)
        OnBeforeRecalc();
    CptosFinanciados = CptosCuota = ImptosCptosCuota = Currency();
    PorcImptosInteres = 0;
    {
        // The inner block ends the disabled state of the controls before OnAfterRecalc runs.
        const ControlsOff off(*Conceptos);
        for (Conceptos->First(); !Conceptos->Eof(); Conceptos->Next()) {
            const int artClass = integer(*Conceptos, u"ART_CLASIF_ID");
            if (artClass == 1) {
                // The new value is stored in the field first, so CapitalDocumentado and later
                // calls use it too.
                if (NewCapital >= Currency())
                    Capital = NewCapital;
                Conceptos->Edit();
                // Capital carries no tax, so its net and final amounts are equal.
                setFinal(*Conceptos, Capital, Currency());
                Conceptos->Post();
            } else if (isInterest(artClass)) {
                // Tests the field and not the argument: while the stored interest is negative the
                // line and its rates are left out.
                if (Interes < Currency())
                    continue;
                if (NewInteres >= Currency())
                    Interes = NewInteres;
                for (Impuestos->First(); !Impuestos->Eof(); Impuestos->Next()) {
                    const Currency rate = amount(*Impuestos, u"ALICUOTA");
                    if (rate <= Currency())
                        continue;
                    Impuestos->Edit();
                    setAmount(*Impuestos, u"BASE_IMPONIBLE", Interes);
                    setAmount(*Impuestos, u"MONTO_IMPTO", RoundDecimals(Decimales, PercentOf(rate, Interes)));
                    Impuestos->Post();
                }
                // Taken after the rows are rewritten. The sum also covers rows with a rate of 0 or
                // less, which the loop above skipped.
                const TaxSums own = taxSums(*Impuestos);
                PorcImptosInteres += own.rates;
                // Each interest line is taxed at its own rates: the plan
                // charges the sum of every line's, but a line does not.
                const Currency taxes =
                    RoundDecimals(Decimales, Currency::fromDouble(own.rates / 100.0L * Interes.toLongDouble()));
                // One rounding over the summed rates: two taxes of 10 percent on 1.04 make 0.208,
                // stored as 0.21 with two decimals.
                Conceptos->Edit();
                setFinal(*Conceptos, Interes, taxes);
                Conceptos->Post();
            } else {
                if (Otros >= Currency()) {
                    Conceptos->Edit();
                    setAmount(*Conceptos, u"PR_NETO", Otros);
                    setAmount(*Conceptos, u"IMPORTE", Otros);
                    Conceptos->Post();
                }
                // Summed from the rows as they now stand, whether or not Otros has just replaced
                // the net.
                const int action = integer(*Conceptos, u"ART_ACCION_ID");
                if (action == 1) {
                    CptosCuota += amount(*Conceptos, u"PR_NETO");
                    ImptosCptosCuota += taxSums(*Impuestos).amounts;
                } else if (action == 2) {
                    CptosFinanciados += amount(*Conceptos, u"PR_NETO");
                }
            }
        }
    }
    CapitalDocumentado = Capital + CptosFinanciados;
    if (OnAfterRecalc)
        OnAfterRecalc();
}

// Moves through Lines so that the nested Taxes show each line's own rows in turn. Rows already in
// the footer are added to, so a rebuild has to empty it first, as AddCbteAuxSubtotal does.
void AddImptosPie(TClientDataSet& Lines, TClientDataSet& Taxes, TClientDataSet& Footer, bool OnlyKept, int Decimals)
{
    if (!Lines.Active())
        return;
    int next = 100;
    // The caller's current line is put back on leaving, if its bookmark is still valid; the tax
    // cursor is not restored.
    const TBookmark position = Lines.GetBookmark();
    const auto restore = qScopeGuard([&] {
        if (Lines.BookmarkValid(position))
            Lines.GotoBookmark(position);
    });
    for (Lines.First(); !Lines.Eof(); Lines.Next()) {
        if (OnlyKept && text(Lines, u"BORRAR_ITEM") == u"S")
            continue;
        for (Taxes.First(); !Taxes.Eof(); Taxes.Next()) {
            const Currency base = amount(Taxes, u"BASE_IMPONIBLE");
            // Matched on ID, which the subtotal and total rows leave null, so a tax is not folded
            // into them.
            if (Footer.Locate(u"ID"_qs, field(Taxes, u"IMPTO_ID")->Value())) {
                Footer.Edit();
                // Recomputing from the accumulated base avoids adding rounded parts: 21 percent of
                // 10.02 is 2.10 twice, 4.20 in all, while 21 percent of 20.04 gives 4.21.
                const Currency accumulated = amount(Footer, u"BASE_IMPONIBLE") + base;
                setAmount(Footer, u"BASE_IMPONIBLE", accumulated);
                setAmount(Footer, u"MONTO_IMPTO",
                          RoundDecimals(Decimals, PercentOf(amount(Footer, u"PORC"), accumulated)));
            } else {
                Footer.Append();
                linkToMaster(Footer, u"CBTE_ID");
                field(Footer, u"NRO_ORDEN")->SetAsInteger(next++);
                field(Footer, u"BZO_ID")->SetAsInteger(17);
                field(Footer, u"ID")->SetValue(field(Taxes, u"IMPTO_ID")->Value());
                setAmount(Footer, u"PORC", amount(Taxes, u"ALICUOTA"));
                field(Footer, u"TEXTO")->SetAsString(text(Taxes, u"IMPUESTO"));
                setAmount(Footer, u"BASE_IMPONIBLE", base);
                setAmount(Footer, u"MONTO_IMPTO", RoundDecimals(Decimals, PercentOf(amount(Taxes, u"ALICUOTA"), base)));
                setAmount(Footer, u"IMPORTE", Currency());
            }
            // Posted for each tax row, so the next line with the same tax finds it.
            Footer.Post();
        }
    }
}

Currency SumBorrarItem(TClientDataSet* DataSet, const QString& FieldName)
{
    if (!DataSet || !DataSet->Active())
        return Currency();
    // The clone has a cursor of its own, so the caller's current row does not move.
    TClientDataSet cursor;
    cursor.CloneCursor(DataSet, true);
    Currency sum;
    const TField* marked = cursor.FieldByName(u"BORRAR_ITEM"_qs);
    const TField* value = cursor.FieldByName(FieldName);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        if (marked->AsString() == u"S" && !value->IsNull())
            sum += value->AsCurrency();
    return sum;
}

// Appends without looking for an earlier total, so a second call for the same voucher adds a
// second row. The row goes to the voucher current in MDC.
void AddCbteAuxTotal(Currency Amount)
{
    TClientDataSet& footer = *MDC().tbCbteAuxPie;
    if (!footer.Active())
        return;
    footer.Append();
    linkToMaster(footer, u"CBTE_ID");
    field(footer, u"NRO_ORDEN")->SetAsInteger(0);
    field(footer, u"TEXTO")->SetAsString(u"Total a Pagar"_qs);
    field(footer, u"BZO_ID")->Clear();
    field(footer, u"ID")->Clear();
    setAmount(footer, u"PORC", Currency());
    setAmount(footer, u"BASE_IMPONIBLE", Amount);
    setAmount(footer, u"MONTO_IMPTO", Currency());
    setAmount(footer, u"IMPORTE", Amount);
    footer.Post();
}

// Order matters: the old rows go first, then the subtotal, then the taxes, which would otherwise
// pile onto the previous ones.
void AddCbteAuxSubtotal(int Decimals)
{
    TMDC& mdc = MDC();
    TClientDataSet& footer = *mdc.tbCbteAuxPie;
    if (!footer.Active())
        return;
    // Deletes from the front until nothing is left, so no cursor step is needed between deletions.
    while (!footer.IsEmpty()) {
        footer.First();
        footer.Delete();
    }
    TClientDataSet& lines = *mdc.tbCbteAuxDet;
    Currency neto, final;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        // Lines of 100 net and 121 final, and 50 net and 55.25 final, give a base of 150, taxes of
        // 26.25 and 176.25 in all.
        neto += amount(lines, u"PR_NETO");
        final += amount(lines, u"PR_FINAL");
    }
    footer.Append();
    linkToMaster(footer, u"CBTE_ID");
    field(footer, u"NRO_ORDEN")->SetAsInteger(0);
    field(footer, u"TEXTO")->SetAsString(u"Subtotal"_qs);
    field(footer, u"BZO_ID")->Clear();
    field(footer, u"ID")->Clear();
    setAmount(footer, u"PORC", Currency());
    setAmount(footer, u"BASE_IMPONIBLE", neto);
    setAmount(footer, u"MONTO_IMPTO", final - neto);
    setAmount(footer, u"IMPORTE", RoundDecimals(2, final));
    footer.Post();
    // Passes false so that every line's taxes enter, matching the subtotal, which also covers all
    // lines.
    AddImptosPie(lines, *mdc.tbCbteAuxDetImpto, footer, false, Decimals);
}

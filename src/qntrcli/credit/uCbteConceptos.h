#pragma once

#include "common/Currency.h"

#include <QString>

#include <functional>

class TClientDataSet;

// The concepts of one credit line applied to the voucher being entered: it
// loads the line's enabled concepts into the voucher's concept lines and
// their tax rows, prices them (a formula stored with the line's article, or
// the capital and interest the dialog gives) and keeps the sums the plan and
// the footer need. The lines live in the datasets; the object keeps only the
// fields below.
class TCbteConceptos
{
public:
    explicit TCbteConceptos(int PrcID);

    // The line article's stored formula run by the script module: its
    // variable "Importe"; 0 without a formula. A formula that fails or does
    // not end raises the evaluator's Spanish message.
    Currency GetImporteFuncion(int ArtID) const;
    // Nothing unless Conceptos is open and LnCredID is above 0.
    void LoadConceptos();
    // A negative argument leaves the value it stands for unchanged.
    void Recalc(Currency Capital, Currency Interes, Currency Otros);

    int PrcID = 0;
    int LnCredID = 0;
    TClientDataSet* Conceptos = nullptr;
    TClientDataSet* Impuestos = nullptr; // nested in Conceptos
    Currency Capital;
    // A negative interest leaves the interest lines alone.
    Currency Interes;
    Currency CptosCuota;       // other concepts charged in the instalments
    Currency ImptosCptosCuota; // their taxes
    Currency CptosFinanciados; // other concepts financed with the capital
    Currency CapitalDocumentado;
    double PorcImptosInteres = 0; // the interest concepts' tax rates, summed
    bool CalcImptos = true;
    int Decimales = 2;
    std::function<void()> OnBeforeRecalc;
    std::function<void()> OnAfterRecalc;
};

// Percent of Base computed in extended precision and stored as a currency
// (four decimals, ties to even), as every tax of a concept is before its
// explicit rounding.
Currency PercentOf(Currency Percent, Currency Base);

// Folds the tax rows of every line (with OnlyKept, of the lines whose
// BORRAR_ITEM is not "S") into one footer row per tax, numbered from 100;
// a footer tax is recomputed from its accumulated base. Nothing when the
// lines are closed.
void AddImptosPie(TClientDataSet& Lines, TClientDataSet& Taxes, TClientDataSet& Footer, bool OnlyKept,
                  int Decimals);
// The field summed over the rows marked BORRAR_ITEM "S", through a clone;
// 0 when the dataset is closed.
Currency SumBorrarItem(TClientDataSet* DataSet, const QString& FieldName);
// The voucher set's footer row "Total a Pagar" for Amount.
void AddCbteAuxTotal(Currency Amount);
// Rebuilds the footer of the generated voucher being built: "Subtotal" and
// its taxes, rounded to Decimals.
void AddCbteAuxSubtotal(int Decimals);

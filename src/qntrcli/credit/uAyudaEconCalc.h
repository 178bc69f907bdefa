#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/credit/uCbteConceptos.h"

class TLineaCredito;

// The figures a plan is asked for beside the line's own.
struct TAyudaEconPlan
{
    TDateTime FecEmision;
    TDateTime FecPrimerVenc;
    Currency Capital;
    int Cuotas = 0;
    double PorcTasa = 0;
    int Decimales = 2;
    // What an agreement adds to the concepts charged in the instalments.
    Currency CptosCuotaExtra;
};

// The computation an economic aid and a loan request share, on MDC's concept
// lines (tbCbteDet) and plan (tbAyudasDet): the line's concepts priced on
// the capital, the plan asked of the server for the documented capital, and
// the plan's interest put back into the interest concepts.
class TAyudaEconCalc
{
public:
    explicit TAyudaEconCalc(int PrcID);

    // The line's concepts priced on the capital with the current plan's
    // interest; their sums are copied for the plan and the footer.
    void CargarConceptos(int LnCredID, Currency Capital, int Decimales);
    // The plan recreated empty and filled by the server.
    void GenerarCuotas(const TLineaCredito& Linea, const TAyudaEconPlan& Plan);
    // The concepts priced again with the new plan's interest.
    void AplicarInteres(int Decimales);

    Currency CapitalDocumentado(Currency Capital) const { return Capital + CptosFinanciados; }

    // documented / capital when the documented capital exceeds the capital,
    // else 1.
    static double CoefCapital(Currency Documentado, Currency Capital);
    // The plan's interest rounded to the decimals, never below 0; 0 without a plan.
    static Currency InteresPlan(int Decimales);
    // The plan's instalments over their count; 0 without a plan or a count.
    static Currency CuotaPromedio(int Cuotas);
    // The plan dataset recreated empty.
    static void RecrearPlan();

    TCbteConceptos Conceptos;
    Currency CptosFinanciados;
    Currency CptosCuota;
    Currency ImptosCptosCuota;
    double PorcImptosInteres = 0;
};

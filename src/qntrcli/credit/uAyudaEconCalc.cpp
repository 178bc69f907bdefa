/*
 * Runs the figures of an aid through one cycle on the shared datasets of MDC. CargarConceptos
 * prices the concept lines and copies their sums into this object, GenerarCuotas hands those sums
 * to the server calculator that fills tbAyudasDet, and AplicarInteres feeds the interest of the
 * new rows back into the concepts. The order matters: GenerarCuotas reads CptosFinanciados and the
 * other copies, so stale ones would yield a plan for another capital. The static methods read the
 * plan as it stands at the moment of the call.
 */
#include "qntrcli/credit/uAyudaEconCalc.h"

#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/credit/uSysCalcProvider.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

namespace AyudaEconCalcUnit {

Currency planSum(const QString& field)
{
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    if (!plan.Active())
        return Currency();
    Currency sum;
    TClientDataSet rows;
    // The sum walks a cloned cursor, so the row the user stands on in the plan does not move.
    rows.CloneCursor(&plan, true);
    for (rows.First(); !rows.Eof(); rows.Next())
        sum += rows.FieldByName(field)->AsCurrency();
    return sum;
}

} // namespace AyudaEconCalcUnit

TAyudaEconCalc::TAyudaEconCalc(int PrcID) : Conceptos(PrcID)
{
    TMDC& mdc = MDC();
    Conceptos.Conceptos = mdc.tbCbteDet;
    Conceptos.Impuestos = mdc.tbCbteDetImpto;
}

void TAyudaEconCalc::CargarConceptos(int LnCredID, Currency Capital, int Decimales)
{
    Conceptos.LnCredID = LnCredID;
    Conceptos.Capital = Capital;
    Conceptos.Interes = InteresPlan(Decimales);
    Conceptos.Decimales = Decimales;
    Conceptos.LoadConceptos();
    // These sums are copied only here; AplicarInteres reprices the lines but leaves the copies at
    // the values the plan was asked with.
    CptosFinanciados = Conceptos.CptosFinanciados;
    CptosCuota = Conceptos.CptosCuota;
    ImptosCptosCuota = Conceptos.ImptosCptosCuota;
    PorcImptosInteres = Conceptos.PorcImptosInteres;
}

void TAyudaEconCalc::GenerarCuotas(const TLineaCredito& Linea, const TAyudaEconPlan& Plan)
{
    RecrearPlan();
    const Currency documented = CapitalDocumentado(Plan.Capital);
    TSysCalcProvider calculator;
    calculator.DataSet = MDC().tbAyudasDet;
    calculator.LnCredID = Linea.LnCredID;
    calculator.CapSistCalcID = Linea.CapSistCalcID;
    calculator.FecEmision = Plan.FecEmision;
    calculator.FecPrimerVenc = Plan.FecPrimerVenc;
    calculator.Cuotas = Plan.Cuotas;
    calculator.PorcTasa = Plan.PorcTasa;
    calculator.CptosCuota = CptosCuota + Plan.CptosCuotaExtra;
    calculator.ImptosCptosCuota = ImptosCptosCuota;
    calculator.PorcImptosInteres = PorcImptosInteres;
    calculator.CapitalDocumentado = documented;
    calculator.CantDec = Plan.Decimales;
    // With 10,000 requested and 500 of financed concepts the documented capital is 10,500 and the
    // coefficient 1.05.
    calculator.CoefCapital = CoefCapital(documented, Plan.Capital);
    calculator.RedondeoCuota = Linea.RedondeoCuota;
    calculator.CuotasIguales = Linea.CuotasIguales;
    calculator.Calculate();
}

void TAyudaEconCalc::AplicarInteres(int Decimales)
{
    Conceptos.Interes = InteresPlan(Decimales);
    Conceptos.Recalc(Currency::fromInt(-1), Currency::fromInt(-1), Currency::fromInt(-1));
}

double TAyudaEconCalc::CoefCapital(Currency Documentado, Currency Capital)
{
    if (Capital <= Currency() || Documentado <= Capital)
        return 1.0;
    // Unrounded: a rounded one made the real capital of the rows add up to
    // another amount than the one requested, which the last instalment took.
    return Documentado.toDouble() / Capital.toDouble();
}

Currency TAyudaEconCalc::InteresPlan(int Decimales)
{
    // The rows are added first and the total rounded once, so the rounding of single rows does not
    // build up.
    const Currency interest = RoundDecimals(Decimales, AyudaEconCalcUnit::planSum(QStringLiteral("IMP_INT")));
    return interest < Currency() ? Currency() : interest;
}

Currency TAyudaEconCalc::CuotaPromedio(int Cuotas)
{
    if (Cuotas <= 0 || !MDC().tbAyudasDet->Active())
        return Currency();
    return AyudaEconCalcUnit::planSum(QStringLiteral("TOT_CUOTA")) / qint64(Cuotas);
}

void TAyudaEconCalc::RecrearPlan()
{
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    plan.Close();
    plan.CreateDataSet();
}

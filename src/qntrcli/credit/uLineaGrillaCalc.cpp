/*
 * Prices one capital at each instalment count of a range and turns every usable instalment into a
 * coefficient row. Generar prepares a voucher and a plan dataset, both shared through MDC, then
 * for each count loads the concepts on the voucher, feeds their totals to the calculator and reads
 * the instalment back from the plan. A run replaces whatever those shared sets held and leaves
 * them closed, so nothing else may be using them meanwhile.
 */
#include "qntrcli/credit/uLineaGrillaCalc.h"

#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/credit/uSysCalcProvider.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

#include <QScopeGuard>

// The bounds are added before halving: 1000 and 50000 give 25500.
Currency GrillaCapital(Currency CapMin, Currency CapMax) { return (CapMin + CapMax) / qint64(2); }

// The division is done in Currency, so the rounding happens before the conversion to double:
// 1234.56 over 10000 gives 0.1235, not 0.123456.
double GrillaCoef(Currency Q, Currency C) { return (Q / C).toDouble(); }

namespace LineaGrillaCalcUnit {

TField* calcField(const TClientDataSet& rows, const char* name)
{
    return const_cast<TClientDataSet&>(rows).FieldByName(QString::fromLatin1(name));
}

// The scratch voucher's concept lines post it; it goes on being edited.
void keepEditing(TClientDataSet& voucher)
{
    if (voucher.State() == dsBrowse)
        voucher.Edit();
}

} // namespace LineaGrillaCalcUnit

using namespace LineaGrillaCalcUnit;

void TLineaGrillaCalc::Generar(int From, int To, Currency Capital, const TGrillaTasa& Rate)
{
    TMDC& mdc = MDC();
    TClientDataSet& rows = m_rows;
    TFBClientDataSet& plan = *mdc.tbAyudasDet;
    TFBClientDataSet& voucher = *mdc.tbCbte;
    plan.Close();
    plan.CreateDataSet();
    rows.DisableControls();
    // Runs at the normal end, on a stop from OnProgress and on an exception, so the pending
    // voucher row is dropped and the row controls are always enabled again.
    const auto cleanUp = qScopeGuard([&] {
        if (voucher.Active()) {
            voucher.Cancel();
            voucher.Close();
        }
        plan.Close();
        if (rows.Active())
            rows.First();
        rows.EnableControls();
    });
    // A voucher that is never saved carries the concepts' lines.
    voucher.Close();
    voucher.Params().ParamByName(QStringLiteral("CBTE_ID")).SetAsInteger(-1);
    voucher.Open();
    voucher.Append();
    const TDateTime issue = MD().GetServerDate();
    int year = 0, month = 0, day = 0;
    issue.decodeDate(year, month, day);
    // In December this passes month 13, so the helper has to carry it into the next year.
    const TDateTime firstDue = DayOfMonthOrLast(year, month + 1, day);
    calcField(voucher, "CBTEDEF_ID")->SetAsInteger(m_linea.CbteDefID);
    calcField(voucher, "CBTE_EST_ID")->SetAsInteger(1);
    calcField(voucher, "FEC_EMISION")->SetAsDateTime(issue);
    calcField(voucher, "FEC_VENC")->SetAsDateTime(firstDue);
    calcField(voucher, "LN_CRED_ID")->SetAsInteger(m_linea.LnCredID);

    // A missing rate is priced as 0, while the rows made below keep the original empty value.
    const double rate = Rate.PorcTasa.isEmptyOrNull() ? 0 : Rate.PorcTasa.toDouble();

    TCbteConceptos concepts(0);
    concepts.Conceptos = mdc.tbCbteDet;
    concepts.Impuestos = mdc.tbCbteDetImpto;
    concepts.LnCredID = m_linea.LnCredID;
    concepts.Capital = Capital;
    concepts.Interes = Currency();
    concepts.Decimales = 2;

    TSysCalcProvider calculator;
    calculator.DataSet = &plan;
    calculator.LnCredID = m_linea.LnCredID;
    calculator.CapSistCalcID = m_linea.CapSistCalcID;
    calculator.FecEmision = issue;
    calculator.FecPrimerVenc = firstDue;
    calculator.PorcTasa = rate;
    calculator.CantDec = 2;
    calculator.RedondeoCuota = m_linea.RedondeoCuota;
    calculator.CuotasIguales = m_linea.CuotasIguales;

    for (int count = From; count <= To; ++count) {
        plan.EmptyDataSet();
        // LoadConceptos may have posted the voucher in the previous round, so it is put back in
        // edit before fields are written.
        keepEditing(voucher);
        calcField(voucher, "IMP_SOLICITADO")->SetAsCurrency(Capital);
        calcField(voucher, "CUOTAS")->SetAsInteger(count);
        // The capital and the count must be on the voucher by now; the concept totals used below
        // are valid for this count only.
        concepts.LoadConceptos();
        const Currency documented = Capital + concepts.CptosFinanciados;
        keepEditing(voucher);
        calcField(voucher, "IMP_DOCUMENTADO")->SetAsCurrency(documented);
        // Financed concepts raise the documented amount above the capital: 10000 plus 1234
        // financed gives 11234 and a factor of 1.12. Without them it stays 1.
        double factor = 1.0;
        if (Capital < documented)
            factor = RoundDecimals(2, documented / Capital).toDouble();
        calculator.Cuotas = count;
        calculator.CptosCuota = concepts.CptosCuota;
        calculator.ImptosCptosCuota = concepts.ImptosCptosCuota;
        calculator.PorcImptosInteres = concepts.PorcImptosInteres;
        calculator.CoefCapital = factor;
        calculator.CapitalDocumentado = documented;
        calculator.Calculate();
        Currency instalment;
        if (!plan.IsEmpty()) {
            instalment = calcField(plan, "TOT_CUOTA")->AsCurrency();
            // With unequal instalments number 2 replaces the first one; a plan of a single
            // instalment keeps its only value.
            if (!m_linea.CuotasIguales && plan.RecordCount() > 1
                && plan.Locate(QStringLiteral("NRO_CUOTA"), Variant(2)))
                instalment = calcField(plan, "TOT_CUOTA")->AsCurrency();
        }
        if (instalment > Currency() && !rows.Locate(QStringLiteral("CUOTAS"), Variant(count))) {
            rows.Append();
            calcField(rows, "CUOTAS")->SetAsInteger(count);
            calcField(rows, "PORC_TASA")->SetValue(Rate.PorcTasa);
            calcField(rows, "TASA_INT_ID")->SetValue(Rate.TasaIntID);
            calcField(rows, "TASA_DESCRIPCION")->SetAsString(Rate.Descripcion);
            calcField(rows, "COEF")->SetAsFloat(GrillaCoef(instalment, Capital));
            rows.Post();
        }
        // Called for counts that got no row too: for 6 to 12 the first call reports 1 of 7.
        if (OnProgress && !OnProgress(count - From + 1, To - From + 1))
            break;
    }
}

/*
 * Sends the loan terms held in the fields to the server's instalment calculation and copies the
 * returned plan into the caller's dataset. DataSet must be set before Calculate and must have
 * every field named in PlanFields. Rows go after those already there, so a caller that wants only
 * the new plan empties the dataset first.
 */
#include "qntrcli/credit/uSysCalcProvider.h"

#include "common/PackedRecords.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/PersonsModules.h"

#include <QScopeGuard>
#include <QStringList>

#include <utility>

namespace SysCalcProviderUnit {

const QStringList PlanFields{u"NRO_CUOTA"_qs, u"FEC_VENC"_qs,   u"IMP_CAP"_qs,    u"IMP_CAP_REAL"_qs, u"IMP_INT"_qs,
                             u"IMP_CUOTA"_qs, u"IMP_GASTO"_qs, u"IMP_IMPTOS"_qs, u"TOT_CUOTA"_qs};

} // namespace SysCalcProviderUnit

void TSysCalcProvider::Calculate()
{
    using namespace SysCalcProviderUnit;
    PackedRecords::TCuotaCalcParams params;
    params.CapSistCalcID = CapSistCalcID;
    params.FecEmision = FecEmision;
    params.FecPrimerVenc = FecPrimerVenc;
    params.CapitalDocumentado = CapitalDocumentado;
    params.CptosCuota = CptosCuota;
    params.ImptosCptosCuota = ImptosCptosCuota;
    params.PorcTasa = PorcTasa;
    params.PorcImptosInteres = PorcImptosInteres;
    params.CoefCapital = CoefCapital;
    params.Cuotas = Cuotas;
    params.LnCredID = LnCredID;
    params.RedondeoCuota = RedondeoCuota;
    params.CantDec = CantDec;
    params.CuotasIguales = CuotasIguales;
    // Called before the output is touched, so a refusal leaves DataSet as it was.
    const Variant packet = PersonsModules::MDQ().CalcSimulCuotas(params);

    TClientDataSet plan;
    plan.SetData(packet);
    if (!DataSet->Active())
        DataSet->CreateDataSet();
    DataSet->DisableControls();
    // The guard enables the controls again even when copying a row raises.
    const auto enable = qScopeGuard([this] { DataSet->EnableControls(); });
    // The fields are looked up once, not per row: 18 lookups for a 60-row plan instead of 1080.
    QList<std::pair<TField*, TField*>> copies;
    for (const QString& name : PlanFields)
        copies.append(std::make_pair(plan.FieldByName(name), DataSet->FieldByName(name)));
    for (plan.First(); !plan.Eof(); plan.Next()) {
        DataSet->Append();
        for (const auto& [from, to] : copies)
            to->SetValue(from->Value());
        DataSet->Post();
    }
    DataSet->First();
}

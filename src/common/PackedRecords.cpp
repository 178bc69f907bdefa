/*
 * Moves records to and from flat variant arrays by fixed position. The readers check the element
 * count first and then read by index, so the positions written here are the layout agreed with the
 * server.
 */
#include "common/PackedRecords.h"

#include "common/Exceptions.h"
#include "common/VarToolBox.h"

namespace PackedRecords {

namespace PackedRecordsUnit {

constexpr int CbteDefElements = 8;
constexpr int SimulEstimElements = 9;

void requireElements(const Variant& V, int count)
{
    // Checked before a field is assigned, so a short reply leaves the record as it was. A longer
    // array passes and its extra elements are ignored.
    if (!V.isArray() || V.count() < count)
        throw EVariantError(QStringLiteral("La respuesta del servidor no tiene los %1 elementos esperados.")
                                .arg(count));
}

} // namespace PackedRecordsUnit

void VarArrayToCbteDef(const Variant& V, TCbteDef& R)
{
    PackedRecordsUnit::requireElements(V, PackedRecordsUnit::CbteDefElements);
    R.CBTEDEF_ID = VarToIntDef(V[0], 0);
    R.BZO_ID = VarToIntDef(V[1], 0);
    R.CBTETIPO_ID = VarToIntDef(V[2], 0);
    R.Extra = VarToIntDef(V[3], 0);
    R.CBTE_ID = VarToIntDef(V[4], 0);
    R.ExtraText1 = V[5].toString();
    R.ExtraText2 = V[6].toString();
    R.ExtraText3 = V[7].toString();
}

void VarArrayToSimulEstim(const Variant& V, TSimulEstim& R)
{
    PackedRecordsUnit::requireElements(V, PackedRecordsUnit::SimulEstimElements);
    R.FecUltCbte = VarIsEmptyOrNull(V[0]) ? TDateTime() : V[0].toDateTime();
    R.SaldoAnterior = VarToCurrDef(V[1], Currency());
    R.TotSaldosPosit = VarToCurrDef(V[2], Currency());
    R.TotSaldosNegat = VarToCurrDef(V[3], Currency());
    R.TotDiasPosit = VarToIntDef(V[4], 0);
    R.TotDiasNegat = VarToIntDef(V[5], 0);
    R.Extra = VarToIntDef(V[6], 0);
    R.Importe = VarToCurrDef(V[7], Currency());
    R.Datos = V[8];
}

void CuotaCalcParamsToVarArray(const TCuotaCalcParams& R, Variant& V)
{
    // The receiver knows each value only by its position, so a field added or moved in the middle
    // shifts all that follow. V is not cleared: what it already holds stays in front.
    VarArrayAppend(V, R.CapSistCalcID);
    VarArrayAppend(V, R.FecEmision);
    VarArrayAppend(V, R.FecPrimerVenc);
    VarArrayAppend(V, R.CapitalDocumentado);
    VarArrayAppend(V, R.CptosCuota);
    VarArrayAppend(V, R.ImptosCptosCuota);
    VarArrayAppend(V, R.PorcTasa);
    VarArrayAppend(V, R.PorcImptosInteres);
    VarArrayAppend(V, R.CoefCapital);
    VarArrayAppend(V, R.Cuotas);
    VarArrayAppend(V, R.LnCredID);
    VarArrayAppend(V, R.RedondeoCuota);
    VarArrayAppend(V, R.CantDec);
    VarArrayAppend(V, R.CuotasIguales);
}

void InitCuotaCalcParams(TCuotaCalcParams& R)
{
    // Clears whatever an earlier use left in R; the struct's own default for the coefficient is 0,
    // hence the next line.
    R = TCuotaCalcParams();
    R.CoefCapital = 1.0;
}

} // namespace PackedRecords

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

// Records that numbered server calls carry as flat variant arrays, element i
// being field i. In a namespace of their own: the voucher engine has a
// voucher-definition class also called TCbteDef.
namespace PackedRecords {

// The voucher key a voucher-module call returns.
struct TCbteDef
{
    int CBTEDEF_ID = 0;
    int BZO_ID = 0;
    int CBTETIPO_ID = 0;
    int Extra = 0; // carried for the server, not read by the client
    int CBTE_ID = 0;
    QString ExtraText1; // the three texts too
    QString ExtraText2;
    QString ExtraText3;
};

// The result of a savings-account interest simulation.
struct TSimulEstim
{
    TDateTime FecUltCbte; // date of the account's last voucher; 0 when none
    Currency SaldoAnterior;
    Currency TotSaldosPosit; // interest estimated on positive balances
    Currency TotSaldosNegat; // and on negative ones
    int TotDiasPosit = 0;
    int TotDiasNegat = 0;
    int Extra = 0; // carried, not shown
    Currency Importe; // the voucher the simulation would generate
    Variant Datos; // data packet of the day-by-day rows
};

// The parameters of an instalment schedule.
struct TCuotaCalcParams
{
    int CapSistCalcID = 0; // amortisation system
    TDateTime FecEmision;
    TDateTime FecPrimerVenc;
    Currency CapitalDocumentado;
    Currency CptosCuota; // other concepts charged in the instalments
    Currency ImptosCptosCuota; // their taxes
    double PorcTasa = 0;
    double PorcImptosInteres = 0;
    double CoefCapital = 0;
    int Cuotas = 0;
    int LnCredID = 0;
    int RedondeoCuota = 0;
    int CantDec = 0;
    bool CuotasIguales = false;
};

// Integers through VarToIntDef (0 for Null or a bad text), texts with Null as
// empty. V must be an array of at least 8.
void VarArrayToCbteDef(const Variant& V, TCbteDef& R);
// Null date, amounts and counts read as 0. V must be an array of at least 9.
void VarArrayToSimulEstim(const Variant& V, TSimulEstim& R);
// Appends the 14 fields to V in order, each as a variant of its own type.
void CuotaCalcParamsToVarArray(const TCuotaCalcParams& R, Variant& V);
// Everything zero, except the capital coefficient, which is 1.
void InitCuotaCalcParams(TCuotaCalcParams& R);

} // namespace PackedRecords

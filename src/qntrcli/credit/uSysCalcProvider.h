#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

class TClientDataSet;

// The instalment calculator of the loan dialogs: the plan is the server's
// (rdmMDQ 11), and its rows are appended to the output dataset, which is
// left on its first row.
class TSysCalcProvider
{
public:
    TSysCalcProvider() = default;

    // Appends NRO_CUOTA, FEC_VENC, IMP_CAP, IMP_CAP_REAL, IMP_INT, IMP_CUOTA,
    // IMP_GASTO, IMP_IMPTOS and TOT_CUOTA of every plan row to DataSet, with
    // its controls disabled meanwhile. A server refusal raises and appends
    // nothing.
    void Calculate();

    TClientDataSet* DataSet = nullptr;
    int CapSistCalcID = 0;
    TDateTime FecEmision;
    TDateTime FecPrimerVenc;
    Currency CapitalDocumentado;
    Currency CptosCuota;
    Currency ImptosCptosCuota;
    double PorcTasa = 0;
    double PorcImptosInteres = 0;
    double CoefCapital = 1.0;
    int Cuotas = 0;
    int LnCredID = 0;
    int RedondeoCuota = 0;
    int CantDec = 2;
    bool CuotasIguales = true;
};

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/PackedRecords.h"

#include <QByteArray>
#include <QList>

// One instalment of a loan's plan.
struct InstalmentPlanRow
{
    int nroCuota = 0;
    TDateTime fecVenc;
    Currency impCap;     // capital of the documented amount
    Currency impCapReal; // capital of the requested amount
    Currency impInt;
    Currency impCuota; // capital and interest
    Currency impGasto; // concepts charged in the instalments
    Currency impImptos;
    Currency totCuota;
};

// The plan of a French-system loan, as the server computes it:
//   monthly rate i = PorcTasa / 100 x 30 / 365; the constant instalment on
//   the documented capital, rounded to RedondeoCuota decimals;
//   interest = balance x i, except that row 1 of a plan without equal
//   instalments takes balance x PorcTasa / 100 x days(issue, first due) / 365;
//   IMP_CAP = instalment - interest, the last row the remaining balance;
//   IMP_CAP_REAL = IMP_CAP / CoefCapital, the last row taking what makes the
//   rows add up to the requested capital (documented / CoefCapital);
//   IMP_GASTO = CptosCuota / n; IMP_IMPTOS = IMP_INT x PorcImptosInteres / 100
//   + ImptosCptosCuota / n; due dates the first due date plus k - 1 months,
//   clamped to the month's end; every amount to CantDec decimals, half away
//   from zero, with the remainders in the last row.
// Raises a Spanish error for fewer than one instalment or more than 600, a
// negative capital or rate, no first due date, or a calculation system other
// than the French one (0 or 1).
QList<InstalmentPlanRow> CalcInstalmentPlan(const PackedRecords::TCuotaCalcParams& params);

// The record's fourteen items in order, as the client packs them.
PackedRecords::TCuotaCalcParams CuotaCalcParamsFromVariant(const Variant& packed);

// NRO_CUOTA, FEC_VENC, IMP_CAP, IMP_CAP_REAL, IMP_INT, IMP_CUOTA, IMP_GASTO,
// IMP_IMPTOS, TOT_CUOTA.
QByteArray InstalmentPlanPacket(const QList<InstalmentPlanRow>& rows);

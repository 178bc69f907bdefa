/*
 * Computes a French-system loan schedule and converts its input and output.
 * CuotaCalcParamsFromVariant unpacks the client's array into the parameter record,
 * CalcInstalmentPlan checks it and builds the rows, and InstalmentPlanPacket encodes the rows as a
 * data packet. The rows are computed in order, because each one's interest depends on the balance
 * the previous ones left. Running sums let the last row absorb the rounding differences.
 */
#include "server/credit/InstalmentPlan.h"

#include "common/Exceptions.h"
#include "common/FinancialMath.h"
#include "common/ToolBox.h"
#include "common/qnUtils.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/StoredAmounts.h"

#include <algorithm>

namespace InstalmentPlanDetail {

constexpr int MaxInstalments = 600;

// Four is also the scale that the packet's amount fields declare.
int decimalsWithin(int decimals) { return std::clamp(decimals, 0, 4); }

// A floating product stored as a currency, then rounded as the plan shows it.
Currency rounded(int decimals, long double value) { return RoundDecimals(decimals, Currency::fromDouble(value)); }

// Precision and scale are set just for amounts; other field types keep the defaults of FieldDesc.
FieldDesc field(const QString& name, TFieldType type)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    if (type == ftBCD) {
        desc.precision = 19;
        desc.scale = 4;
    }
    return desc;
}

} // namespace InstalmentPlanDetail

using namespace InstalmentPlanDetail;

QList<InstalmentPlanRow> CalcInstalmentPlan(const PackedRecords::TCuotaCalcParams& params)
{
    const int n = params.Cuotas;
    // The count divides the charges below and sizes the list, so it is checked before any
    // arithmetic.
    if (n < 1)
        throw Exception(u"La cantidad de cuotas debe ser mayor que cero."_qs);
    if (n > MaxInstalments)
        throw Exception(u"El plan admite hasta %1 cuotas."_qs.arg(MaxInstalments));
    if (params.CapitalDocumentado < Currency())
        throw Exception(u"El capital a financiar no puede ser negativo."_qs);
    if (params.PorcTasa < 0)
        throw Exception(u"La tasa de interés no puede ser negativa."_qs);
    // An empty date item arrives as a default TDateTime, and this is where it is turned away.
    if (params.FecPrimerVenc.value() <= 0)
        throw Exception(u"Falta la fecha del primer vencimiento."_qs);
    if (params.CapSistCalcID > 1)
        throw Exception(u"El sistema de cálculo %1 no está disponible: el servidor calcula el sistema francés."_qs.arg(
            params.CapSistCalcID));

    const int dec = decimalsWithin(params.CantDec);
    const Currency capital = params.CapitalDocumentado;
    // A missing or non-positive coefficient counts as 1, which makes the requested capital equal
    // to the documented one.
    const long double coef = params.CoefCapital > 0 ? params.CoefCapital : 1.0L;
    const long double annual = static_cast<long double>(params.PorcTasa) / 100;
    const long double monthly = annual * 30 / 365;
    // The instalment has its own rounding, apart from that of the other amounts. What it adds or
    // drops over the plan ends up in the last row's capital.
    const Currency instalment =
        RoundDecimals(decimalsWithin(params.RedondeoCuota), FrenchInstalment(n, RateFor30Days(params.PorcTasa), capital));
    const Currency requestedReal = rounded(dec, capital.toLongDouble() / coef);
    // Charges of 100.00 in 3 instalments at 2 decimals give 33.33 each, and the last row takes
    // 100.00 - 66.66 = 33.34.
    const Currency gastoEach = RoundDecimals(dec, params.CptosCuota / n);
    const Currency imptoEach = RoundDecimals(dec, params.ImptosCptosCuota / n);
    const long double interestTax = params.PorcImptosInteres / 100.0L;
    // The first period runs from the issue date when the instalments need
    // not be equal.
    const bool firstByDays = !params.CuotasIguales && params.FecEmision.value() > 0;
    const int firstDays = firstByDays ? DaysBetweenDates(params.FecEmision, params.FecPrimerVenc) : 0;

    QList<InstalmentPlanRow> rows;
    rows.reserve(n);
    Currency balance = capital;
    Currency realSum;
    Currency interestSum;
    Currency interestTaxSum;
    for (int k = 1; k <= n; ++k) {
        InstalmentPlanRow row;
        row.nroCuota = k;
        // Counted from the first due date, not from the previous row, so a short month does not
        // shift the later ones: January 31 is followed by February 28 and then March 31.
        row.fecVenc = params.FecPrimerVenc.addMonths(k - 1);
        // On a balance of 100,000 at 36.5 a regular row charges 3,000.00; a first period of 45
        // days charges 100,000 x 0.365 x 45 / 365 = 4,500.00.
        row.impInt = k == 1 && firstByDays ? rounded(dec, balance.toLongDouble() * annual * firstDays / 365)
                                           : rounded(dec, balance.toLongDouble() * monthly);
        const bool last = k == n;
        // Interest above the instalment, as a long first period can bring, repays no capital
        // instead of a negative amount, and no row repays more than is owed. The last row clears
        // the balance whatever the instalment is.
        row.impCap = last ? balance : std::clamp(RoundDecimals(dec, instalment - row.impInt), Currency(), balance);
        balance -= row.impCap;
        row.impCapReal = last ? requestedReal - realSum : rounded(dec, row.impCap.toLongDouble() / coef);
        realSum += row.impCapReal;
        // Added up from the parts, so a clamped row or the last one can differ from the constant
        // instalment.
        row.impCuota = row.impCap + row.impInt;
        row.impGasto = last ? params.CptosCuota - gastoEach * (n - 1) : gastoEach;
        // Summed before the row's tax is worked out, because the last row taxes the whole sum, its
        // own interest included.
        interestSum += row.impInt;
        // The voucher taxes the whole interest once: the last row takes what
        // the rows' own roundings left of that tax.
        const Currency interestTaxOfRow =
            last ? rounded(dec, interestSum.toLongDouble() * interestTax) - interestTaxSum
                 : rounded(dec, row.impInt.toLongDouble() * interestTax);
        interestTaxSum += interestTaxOfRow;
        row.impImptos = interestTaxOfRow + (last ? params.ImptosCptosCuota - imptoEach * (n - 1) : imptoEach);
        row.totCuota = row.impCuota + row.impGasto + row.impImptos;
        rows.append(row);
    }
    return rows;
}

PackedRecords::TCuotaCalcParams CuotaCalcParamsFromVariant(const Variant& packed)
{
    // A longer array is accepted and its extra items are ignored.
    if (!packed.isArray() || packed.count() < 14)
        throw Exception(u"Los parámetros del cálculo de cuotas no tienen sus 14 elementos."_qs);
    auto item = [&](int i) -> const Variant& { return packed[i]; };
    // Empty items become zero or a blank date, so an absent count or due date is reported by
    // CalcInstalmentPlan's own checks.
    auto integer = [&](int i) { return item(i).isEmptyOrNull() ? 0 : item(i).toInt(); };
    auto date = [&](int i) { return item(i).isEmptyOrNull() ? TDateTime() : item(i).toDateTime(); };
    auto amount = [&](int i) { return AmountOrZero(item(i)); };
    auto real = [&](int i) { return item(i).isEmptyOrNull() ? 0.0 : item(i).toDouble(); };
    PackedRecords::TCuotaCalcParams params;
    params.CapSistCalcID = integer(0);
    params.FecEmision = date(1);
    params.FecPrimerVenc = date(2);
    params.CapitalDocumentado = amount(3);
    params.CptosCuota = amount(4);
    params.ImptosCptosCuota = amount(5);
    params.PorcTasa = real(6);
    params.PorcImptosInteres = real(7);
    params.CoefCapital = real(8);
    params.Cuotas = integer(9);
    params.LnCredID = integer(10);
    params.RedondeoCuota = integer(11);
    params.CantDec = integer(12);
    // An empty flag means instalments that need not be equal, so with an issue date the first
    // period is charged by days.
    params.CuotasIguales = !item(13).isEmptyOrNull() && item(13).toBool();
    return params;
}

QByteArray InstalmentPlanPacket(const QList<InstalmentPlanRow>& rows)
{
    // The field order is a contract with the indexes used below: number at 0, due date at 1 and
    // the seven amounts from 2 on.
    const FieldDescs fields{
        field(u"NRO_CUOTA"_qs, ftInteger), field(u"FEC_VENC"_qs, ftDate),  field(u"IMP_CAP"_qs, ftBCD),
        field(u"IMP_CAP_REAL"_qs, ftBCD),  field(u"IMP_INT"_qs, ftBCD),    field(u"IMP_CUOTA"_qs, ftBCD),
        field(u"IMP_GASTO"_qs, ftBCD),     field(u"IMP_IMPTOS"_qs, ftBCD), field(u"TOT_CUOTA"_qs, ftBCD),
    };
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    for (const InstalmentPlanRow& plan : rows) {
        const RecordStore::RowId row = store.appendRow();
        store.setInt(row, 0, plan.nroCuota);
        store.setDateTime(row, 1, plan.fecVenc);
        // In the order of the amount fields above. A new amount needs its place in both lists and
        // a higher loop bound.
        const Currency amounts[] = {plan.impCap,   plan.impCapReal, plan.impInt,    plan.impCuota,
                                    plan.impGasto, plan.impImptos,  plan.totCuota};
        for (int i = 0; i < 7; ++i)
            store.setCurrency(row, 2 + i, amounts[i]);
    }
    return encodePacket(packet);
}

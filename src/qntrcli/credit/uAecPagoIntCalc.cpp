/*
 * Works out the service charge, taxes, net amount and averages of an interest payment from totals
 * already set in the object. Calcular goes in order, as each result feeds the next.
 */
#include "qntrcli/credit/uAecPagoIntCalc.h"

#include "common/ToolBox.h"
#include "common/qnUtils.h"
#include "qntrcli/credit/uCbteConceptos.h"

Currency CargoServicio(Currency AmountDays, double PorcTasa, int Decimales)
{
    // Multiplied in floating point, then divided by 100 because the rate is a percentage.
    const Currency product = Currency::fromDouble(AmountDays.toLongDouble() * (long double)RateFor30Days(PorcTasa));
    return RoundDecimals(Decimales, product / qint64(100));
}

void TAecPagoIntCalc::Calcular()
{
    // The leading :: picks the free function, which the member of the same name hides.
    CargoServicio = ::CargoServicio(TotalCoef, PorcTasa, Decimales);
    const Currency serviceTax =
        RoundDecimals(Decimales, PercentOf(Currency::fromDouble(PorcImptosInteres), CargoServicio));
    Impuestos = RoundDecimals(Decimales, serviceTax + ImptosGastos);
    Neto = Total - CargoServicio - Gastos - Impuestos;
    // A total of zero or less gives zero averages instead of a division by zero.
    PromDias = Total > Currency() ? RoundDecimals(4, TotalCoef / Total) : Currency();
    TasaProm = RoundDecimals(4, Currency::fromDouble(PromDias.toLongDouble() * (long double)PorcTasa));
}

/*
 * Splits a certificate's term into interest periods and works out what each one earns. The term is
 * walked from the issue day, one month or calendar month at a time, until the days of the periods
 * add up to Dias. Interest is either a flat daily amount fixed before the loop or compound
 * interest on a capital that grows from period to period.
 */
#include "qntrcli/credit/FixedTermSchedule.h"

#include "common/FinancialMath.h"
#include "common/ToolBox.h"
#include "qntrcli/datamodules/uCtasService.h"

namespace FixedTermScheduleUnit {

constexpr int DaysPerMonth = 30;

// The end of the period after the one that ends nominally at End.
TDateTime nextEnd(TDateTime End, bool CuotasIguales)
{
    // With CuotasIguales the month end is taken again at each step: 30 April gives 30 May, then 31
    // May.
    const TDateTime next = End.addMonths(1);
    return CuotasIguales ? LastDayOfMonth(next) : next;
}

} // namespace FixedTermScheduleUnit

QList<FixedTermPeriod> FixedTermSchedule(const FixedTermTerms& Terms)
{
    using namespace FixedTermScheduleUnit;
    QList<FixedTermPeriod> periods;
    // A term of zero or negative days has no periods, so the list comes back empty.
    if (Terms.Dias <= 0)
        return periods;
    const TDateTime termEnd = Terms.FecEmision.datePart().addDays(Terms.Dias);
    const Currency rate = Currency::fromDouble(Terms.TasaPorc);
    TDateTime start = Terms.FecEmision.datePart();
    TDateTime end = Terms.CuotasIguales ? LastDayOfMonth(start) : start.addMonths(1);
    // Issued on a month's last day, the calendar period of that month is empty.
    if (end == start)
        end = nextEnd(end, Terms.CuotasIguales);

    // Stays at zero unless both flags are set; the periods are then still listed, with zero
    // interest.
    Currency dailyInterest;
    if (Terms.AplicaCompensatorio && Terms.PagaCompensatorio) {
        const Currency month =
            RoundDecimals(Terms.Decimales, CtasService().CalcInteresCapitalizado(DaysPerMonth, Terms.Capital, rate));
        // The 30-day interest is rounded before it is divided: 300.00 gives 10.00 a day, so a
        // 31-day period earns 310.00.
        dailyInterest = month / qint64(DaysPerMonth);
    }

    Currency capital = Terms.Capital;
    int accumulated = 0;
    while (accumulated < Terms.Dias) {
        FixedTermPeriod period;
        period.NroCuota = int(periods.size()) + 1;
        // The last period is cut at the end of the term. Issued on 10 January for 45 days, the
        // monthly periods run to 10 February (31 days) and 24 February (14 days).
        period.FecVenc = end < termEnd ? end : termEnd;
        period.Dias = DaysBetweenDates(period.FecVenc, start);
        // A period without days would leave accumulated unchanged and the loop would not end.
        if (period.Dias <= 0)
            break;
        accumulated += period.Dias;
        if (Terms.AplicaCompensatorio) {
            period.Interes = RoundDecimals(Terms.Decimales, dailyInterest * qint64(period.Dias));
        } else {
            period.Interes =
                RoundDecimals(Terms.Decimales, CtasService().CalcInteresCapitalizado(period.Dias, capital, rate));
            // The rounded interest is what compounds, so the next period builds on the amount
            // actually listed.
            capital += period.Interes;
        }
        periods.append(period);
        start = end;
        end = nextEnd(end, Terms.CuotasIguales);
    }
    return periods;
}

/*
 * Checks how FixedTermSchedule cuts a term into numbered periods and what interest each one earns.
 * Each case fills a FixedTermTerms, builds the schedule and flattens the periods into one line of
 * text to compare with the expected one. The amounts are rounded by the global CurrencyDecimals,
 * so the test sets it first and puts it back at the end.
 */
#include "qntrcli/credit/FixedTermSchedule.h"

#include "qntrcli/core/uParamSys.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

TDateTime date(const char* text)
{
    return TDateTime::fromQDate(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
}

// The whole schedule becomes one string, so a mismatch shows every period at once; an empty list
// gives the empty string that the case without a term expects.
QString describe(const QList<FixedTermPeriod>& periods)
{
    QStringList parts;
    for (const FixedTermPeriod& p : periods)
        parts << QStringLiteral("%1 %2 %3 %4")
                     .arg(p.NroCuota)
                     .arg(p.FecVenc.toQDate().toString(Qt::ISODate))
                     .arg(p.Dias)
                     .arg(QString::number(p.Interes.toDouble(), 'f', 2));
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Monthly periods end on the issue day (clamped to short months, and the
// clamped day carries on); calendar periods on each month's last day; the
// last period stops at the term's end. Interest compounds over the periods
// unless the line pays compensatory interest: the same daily amount.
TEST(FixedTermSchedule, PeriodsAndInterestByTheLineRules)
{
    const int saved = ParamSys().CurrencyDecimals;
    ParamSys().CurrencyDecimals = 2;
    const struct
    {
        const char* name;
        const char* issued;
        int days;
        bool calendar;
        bool compensatory;
        bool paysCompensatory;
        const char* expected;
    } cases[] = {
        {"monthly", "2024-01-15", 90, false, false, true,
         "1 2024-02-15 31 310.30 | 2 2024-03-15 29 299.00 | 3 2024-04-14 30 318.28"},
        {"calendar months", "2024-01-15", 90, true, false, true,
         "1 2024-01-31 16 160.00 | 2 2024-02-29 29 294.64 | 3 2024-03-31 31 324.41 | 4 2024-04-14 14 150.91"},
        {"monthly compensatory", "2024-01-15", 90, false, true, true,
         "1 2024-02-15 31 310.00 | 2 2024-03-15 29 290.00 | 3 2024-04-14 30 300.00"},
        {"compensatory on another process", "2024-01-15", 90, false, true, false,
         "1 2024-02-15 31 0.00 | 2 2024-03-15 29 0.00 | 3 2024-04-14 30 0.00"},
        {"calendar from a month's last day", "2024-01-31", 60, true, false, true,
         "1 2024-02-29 29 290.00 | 2 2024-03-31 31 319.30"},
        {"monthly from a month's last day", "2024-01-31", 60, false, false, true,
         "1 2024-02-29 29 290.00 | 2 2024-03-29 29 298.41 | 3 2024-03-31 2 21.18"},
        {"no term", "2024-01-15", 0, false, false, true, ""},
    };
    for (const auto& c : cases) {
        FixedTermTerms terms;
        terms.FecEmision = date(c.issued);
        terms.Dias = c.days;
        terms.Capital = Currency::parse(QStringLiteral("10000.00"));
        // At this rate 10000.00 earns 10.00 a day, so 29 days give 290.00. With compounding, 31
        // days give 310.30: the last day earns on 10300.00, the capital plus 30 days' interest.
        terms.TasaPorc = 36.5;
        terms.CuotasIguales = c.calendar;
        terms.AplicaCompensatorio = c.compensatory;
        terms.PagaCompensatorio = c.paysCompensatory;
        EXPECT_EQ(describe(FixedTermSchedule(terms)), QString::fromLatin1(c.expected)) << c.name;
    }
    // A failed EXPECT_EQ does not leave the test, so the setting is restored even after a
    // mismatch; an ASSERT in the loop would skip this.
    ParamSys().CurrencyDecimals = saved;
}

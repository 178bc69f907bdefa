#include "qntrcli/credit/uAyudaProvCalc.h"

#include <gtest/gtest.h>

namespace AyudaProvCalcTests {

TDateTime date(int year, int month, int day) { return TDateTime::encodeDate(year, month, day); }
Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

// The provider's payments under rate financing: the agreement's count and
// days, or the aid's instalments when it has neither; they add up to the
// capital, the last taking what rounding left.
TEST(AyudaProvCalc, TheProviderIsPaidTheCapital)
{
    const TDateTime issued = date(2025, 1, 31);
    const TDateTime firstDue = date(2025, 2, 28);
    const struct
    {
        const char* name;
        int convCuotas;
        int convDias;
        int cuotas;
        const char* capital;
        QList<const char*> amounts;
        QList<TDateTime> dues;
    } cases[] = {
        {"dos pagos a 30 días", 2, 30, 12, "1000", {"500", "500"}, {date(2025, 3, 2), date(2025, 4, 1)}},
        {"tres pagos", 3, 30, 12, "1000", {"333.33", "333.33", "333.34"},
         {date(2025, 3, 2), date(2025, 4, 1), date(2025, 5, 1)}},
        {"con las cuotas de la ayuda", 0, 0, 2, "1000", {"500", "500"}, {firstDue, date(2025, 3, 28)}},
        {"sin pagos", 0, 10, 12, "1000", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TCbteProveedor> payments =
            CbtesProveedorTasa(c.convCuotas, c.convDias, c.cuotas, issued, firstDue, money(c.capital));
        ASSERT_EQ(payments.size(), c.amounts.size());
        for (int i = 0; i < payments.size(); ++i) {
            EXPECT_EQ(payments[i].Nro, i + 1);
            EXPECT_EQ(payments[i].Importe, money(c.amounts[i]));
            EXPECT_EQ(payments[i].FecVenc, c.dues[i]);
        }
    }
}

// What the member pays above the provider's instalment, over all of them.
TEST(AyudaProvCalc, TheCommissionIsTheMembersExcess)
{
    EXPECT_EQ(ComisionGrilla(money("39500"), money("38900"), 3), money("1800"));
    EXPECT_EQ(ComisionGrilla(money("38900"), money("38900"), 3), Currency());
    EXPECT_EQ(ComisionGrilla(money("38000"), money("38900"), 3), Currency());
}

// The local plan's equal shares at four decimals: 1000 in 3 gives
// 333.3333 each, 999.9999 in all, with no remainder moved.
TEST(AyudaProvCalc, TheLocalPlanTakesEqualShares)
{
    const QList<TCuotaProv> plan = CuotasProveedor(3, date(2025, 1, 31), money("1000"), money("-30"), money("100"));
    ASSERT_EQ(plan.size(), 3);
    Currency capital;
    for (const TCuotaProv& row : plan) {
        EXPECT_EQ(row.ImpCap, money("333.3333"));
        EXPECT_EQ(row.ImpInt, Currency());
        EXPECT_EQ(row.ImpGasto, money("33.3333"));
        EXPECT_EQ(row.TotCuota, money("366.6666"));
        capital += row.ImpCap;
    }
    EXPECT_EQ(capital, money("999.9999"));
    EXPECT_EQ(plan[1].FecVenc, date(2025, 2, 28));
    EXPECT_EQ(plan[2].FecVenc, date(2025, 3, 31));
}

} // namespace AyudaProvCalcTests

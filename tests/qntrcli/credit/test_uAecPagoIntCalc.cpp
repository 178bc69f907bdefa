#include "qntrcli/credit/uAecPagoIntCalc.h"

#include <gtest/gtest.h>

namespace AecPagoIntCalcTests {

Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

// The charge is amount-days times the 30-day equivalent of the yearly rate
// (30 times simple interest at that rate), rounded half away from zero to
// the voucher's decimals; the averages are days and days times the rate.
TEST(AecPagoIntCalc, TheChargeAndTheNetOfACheque)
{
    const struct
    {
        const char* name;
        const char* total;
        int days;
        double rate;
        int decimals;
        const char* gastos;
        const char* gastosTax;
        double serviceTaxRate;
        const char* charge;
        const char* net;
        const char* promDias;
        const char* tasaProm;
    } cases[] = {
        {"30 días al 36,5", "10000", 30, 36.5, 2, "0", "0", 0, "9000", "1000", "30", "1095"},
        {"30 veces el interés simple", "1000", 10, 36.5, 2, "0", "0", 0, "300", "700", "10", "365"},
        {"45 días mínimos", "10000", 45, 36.5, 2, "0", "0", 0, "13500", "-3500", "45", "1642.5"},
        {"gastos e IVA 21 %", "10000", 30, 36.5, 2, "100", "21", 21, "9000", "-1011", "30", "1095"},
        {"mitad hacia arriba", "246.9", 5, 36.5, 2, "0", "0", 0, "37.04", "209.86", "5", "182.5"},
        {"sin decimales", "246.9", 5, 36.5, 0, "0", "0", 0, "37", "209.9", "5", "182.5"},
        {"tasa de 40", "1234.57", 17, 40, 2, "0", "0", 0, "690.01", "544.56", "17", "680"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAecPagoIntCalc calc;
        calc.Total = money(c.total);
        calc.TotalCoef = calc.Total * qint64(c.days);
        calc.PorcTasa = c.rate;
        calc.Decimales = c.decimals;
        calc.Gastos = money(c.gastos);
        calc.ImptosGastos = money(c.gastosTax);
        calc.PorcImptosInteres = c.serviceTaxRate;
        calc.Calcular();
        EXPECT_EQ(calc.CargoServicio, money(c.charge));
        EXPECT_EQ(calc.Neto, money(c.net));
        EXPECT_EQ(calc.PromDias, money(c.promDias));
        EXPECT_EQ(calc.TasaProm, money(c.tasaProm));
    }
}

// Without cheques there are no days to average.
TEST(AecPagoIntCalc, NoChequeAveragesNothing)
{
    TAecPagoIntCalc calc;
    calc.PorcTasa = 36.5;
    calc.Calcular();
    EXPECT_EQ(calc.PromDias, Currency());
    EXPECT_EQ(calc.TasaProm, Currency());
    EXPECT_EQ(calc.Neto, Currency());
}

} // namespace AecPagoIntCalcTests

/*
 * Checks the instalment plan calculation against worked figures, then the same calculation as the
 * rdmMDQ module serves it. The plain tests start from the parameters that plan fills in, change
 * what the case needs and compare the rows CalcInstalmentPlan returns, with no database. The last
 * test packs the parameters into a Variant, calls the module in a clerk's session on each backend
 * and decodes the answer. Totals are checked as well as rows, because the cents lost or gained by
 * rounding have to end up in some row.
 */
#include "server/credit/InstalmentPlan.h"

#include "ClerkSessionTest.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace InstalmentPlanTests {

using PackedRecords::TCuotaCalcParams;

// Amounts are parsed from decimal text so that the expected cents do not depend on how a binary
// double stores them.
Currency amount(const char16_t* text) { return Currency::parse(text); }

// 36.5 % a year is 3 % for each 30-day month.
TCuotaCalcParams plan(const char16_t* capital, int instalments, double rate = 36.5)
{
    TCuotaCalcParams params;
    // The lines below set only some fields, so the rest depend on this initialisation having run
    // first.
    PackedRecords::InitCuotaCalcParams(params);
    params.CapSistCalcID = 1;
    params.FecEmision = TDateTime::encodeDate(2025, 1, 10);
    // This is 21 days after the issue, less than a month, and on a 31st, so it brings in both a
    // short first period and the clamping of due dates.
    params.FecPrimerVenc = TDateTime::encodeDate(2025, 1, 31);
    params.CapitalDocumentado = amount(capital);
    params.PorcTasa = rate;
    params.Cuotas = instalments;
    params.RedondeoCuota = 2;
    params.CantDec = 2;
    // With equal instalments the first period is charged as a full month, 360 on 12000, despite
    // its 21 days; a test below turns this off to have the days counted.
    params.CuotasIguales = true;
    return params;
}

template<typename Field>
Currency sum(const QList<InstalmentPlanRow>& rows, Field field)
{
    Currency total;
    for (const InstalmentPlanRow& row : rows)
        total += row.*field;
    return total;
}

// Hand-checked: the instalment of 12000 at 3 % in 12 is 1205.5450, 1205.55 at
// two decimals; each row's interest is 3 % of the balance left.
TEST(InstalmentPlan, FrenchRowsAddUpToTheDocumentedCapital)
{
    const QList<InstalmentPlanRow> rows = CalcInstalmentPlan(plan(u"12000", 12));
    ASSERT_EQ(rows.size(), 12);
    const struct
    {
        int row;
        const char16_t *interest, *capital;
    } expected[] = {{0, u"360", u"845.55"}, {1, u"334.63", u"870.92"}, {10, u"69.2", u"1136.35"},
                    {11, u"35.11", u"1170.37"}};
    for (const auto& e : expected) {
        EXPECT_EQ(rows[e.row].impInt, amount(e.interest)) << e.row;
        EXPECT_EQ(rows[e.row].impCap, amount(e.capital)) << e.row;
    }
    // The last row is left out because it takes the rounding difference: 35.11 + 1170.37 =
    // 1205.48, seven cents under the others.
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(rows[k].impCuota, amount(u"1205.55")) << k;
    EXPECT_EQ(sum(rows, &InstalmentPlanRow::impCap), amount(u"12000"));
    EXPECT_EQ(sum(rows, &InstalmentPlanRow::impCapReal), amount(u"12000"));
    // Due dates run from the first one, each clamped to its month's end.
    EXPECT_EQ(rows[0].fecVenc, TDateTime::encodeDate(2025, 1, 31));
    EXPECT_EQ(rows[1].fecVenc, TDateTime::encodeDate(2025, 2, 28));
    // March returns to the 31st: the day comes from the first due date, not from the shortened one
    // in February.
    EXPECT_EQ(rows[2].fecVenc, TDateTime::encodeDate(2025, 3, 31));
    EXPECT_EQ(rows[11].fecVenc, TDateTime::encodeDate(2025, 12, 31));
}

TEST(InstalmentPlan, RemaindersGoToTheLastRow)
{
    // At a rate of 0 the French formula would come to 0 / 0, so the capital has to be split
    // evenly.
    TCuotaCalcParams params = plan(u"100", 3, 0);
    params.CptosCuota = amount(u"100");
    params.ImptosCptosCuota = amount(u"21");
    params.CoefCapital = 1.2; // 100 documented for 83.33 requested
    const QList<InstalmentPlanRow> rows = CalcInstalmentPlan(params);
    ASSERT_EQ(rows.size(), 3);
    const char16_t* capital[] = {u"33.33", u"33.33", u"33.34"};
    // 33.33 / 1.2 rounds to 27.78, and the last row takes what is left of the requested capital:
    // 83.33 - 2 x 27.78 = 27.77.
    const char16_t* real[] = {u"27.78", u"27.78", u"27.77"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rows[k].impInt, Currency()) << k;
        EXPECT_EQ(rows[k].impCap, amount(capital[k])) << k;
        EXPECT_EQ(rows[k].impCapReal, amount(real[k])) << k;
        EXPECT_EQ(rows[k].impGasto, amount(capital[k])) << k;
        EXPECT_EQ(rows[k].impImptos, amount(u"7")) << k;
        EXPECT_EQ(rows[k].totCuota, rows[k].impCuota + rows[k].impGasto + rows[k].impImptos) << k;
    }
    EXPECT_EQ(sum(rows, &InstalmentPlanRow::impCapReal), amount(u"83.33"));
}

TEST(InstalmentPlan, InterestTaxAndAFirstPeriodCountedInDays)
{
    TCuotaCalcParams params = plan(u"10000", 2);
    params.PorcImptosInteres = 21;
    params.CuotasIguales = false;
    const QList<InstalmentPlanRow> rows = CalcInstalmentPlan(params);
    // 21 days from 10 to 31 January at 36.5 % a year: 10000 x 0.365 x 21 / 365.
    EXPECT_EQ(rows[0].impInt, amount(u"210"));
    EXPECT_EQ(rows[0].impImptos, amount(u"44.1"));
    EXPECT_EQ(sum(rows, &InstalmentPlanRow::impCap), amount(u"10000"));
}

// The rows' interest tax adds up to the tax of the whole interest, as the
// voucher's concepts charge it: 21 % of 10400.58 is 2184.12, where rounding
// each row gave a cent more.
TEST(InstalmentPlan, TheInterestTaxAddsUpToTheTaxOfTheWholeInterest)
{
    TCuotaCalcParams params = plan(u"50600", 12);
    params.FecEmision = TDateTime::encodeDate(2026, 12, 18);
    params.FecPrimerVenc = TDateTime::encodeDate(2027, 1, 10);
    params.PorcImptosInteres = 21;
    const QList<InstalmentPlanRow> rows = CalcInstalmentPlan(params);
    ASSERT_EQ(sum(rows, &InstalmentPlanRow::impInt), amount(u"10400.58"));
    EXPECT_EQ(sum(rows, &InstalmentPlanRow::impImptos), amount(u"2184.12"));
    // 3 % of 50600 is 1518 and 21 % of that is 318.78, so the adjusting cent does not fall on the
    // first row.
    EXPECT_EQ(rows[0].impImptos, amount(u"318.78"));
    EXPECT_EQ(sum(rows, &InstalmentPlanRow::totCuota), amount(u"63184.70"));
}

TEST(InstalmentPlan, RefusesWhatCannotBeAPlan)
{
    const struct
    {
        TCuotaCalcParams params;
        const char* message;
    } cases[] = {
        {plan(u"1000", 0), "La cantidad de cuotas debe ser mayor que cero."},
        {plan(u"1000", 601), "El plan admite hasta 600 cuotas."},
        {plan(u"-1", 12), "El capital a financiar no puede ser negativo."},
        {plan(u"1000", 12, -2), "La tasa de interés no puede ser negativa."},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { CalcInstalmentPlan(c.params); }, testing::ThrowsMessage<Exception>(testing::StrEq(c.message)));
}

class InstalmentPlanCallTest : public ClerkSessionTest
{
};

TEST_P(InstalmentPlanCallTest, TheModuleAnswersThePlanAsADataPacket)
{
    TCuotaCalcParams params = plan(u"12000", 12);
    params.LnCredID = 1;
    Variant packed;
    PackedRecords::CuotaCalcParamsToVarArray(params, packed);
    const DataPacket packet = decodePacket(callInSession(u"rdmMDQ"_qs, 11, {packed}).toBytes());
    const RecordStore& store = packet.levels.front().store;
    ASSERT_EQ(store.rowCount(), 12);
    Currency capital;
    for (int r = 0; r < store.rowCount(); ++r)
        capital += store.value(RecordStore::RowId(r), store.indexOf(u"IMP_CAP_REAL")).toCurrency();
    EXPECT_EQ(capital, amount(u"12000"));
    EXPECT_EQ(store.value(RecordStore::RowId(1), store.indexOf(u"FEC_VENC")).toDateTime(),
              TDateTime::encodeDate(2025, 2, 28));

    params.LnCredID = 999;
    // packed is reset inside the call so that the second packing starts from an empty Variant, as
    // the first did.
    PackedRecords::CuotaCalcParamsToVarArray(params, packed = Variant());
    EXPECT_THAT([&] { callInSession(u"rdmMDQ"_qs, 11, {packed}); },
                testing::ThrowsMessage<Exception>(testing::StrEq("La línea de crédito 999 no existe.")));
}

INSTANTIATE_TEST_SUITE_P(Backends, InstalmentPlanCallTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace InstalmentPlanTests

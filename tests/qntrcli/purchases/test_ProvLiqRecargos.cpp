/*
 * Checks the late-payment surcharge that CalcRecargosMora works out for a pending voucher. SetUp
 * builds three in-memory datasets: the balances, the detail lines and the interest articles. The
 * test then writes one balance row and runs the calculation, which puts its totals back into that
 * row and its interest lines into the detail. Each case of the table pairs a payment date and
 * rates with the results they must give.
 */
#include "qntrcli/purchases/ProvLiqRecargos.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

namespace ProvLiqRecargosTests {

Currency money(const char16_t* text) { return Currency::parse(QStringView(text)); }

// One pending provider voucher of 1,000.00 due on 2024-07-10, its detail
// and the process's two interest concepts.
struct LateCase
{
    // Becomes the suffix of the test's name, so gtest needs it unique and made of letters, digits
    // or underscores.
    const char* name;
    TDateTime paid; // 0: no payment date
    const char* compensatory; // APLICA_COMPENSATORIO
    const char16_t* punitiveRate;
    const char16_t* surcharge;
    const char16_t* finalBalance;
    const char16_t* percent;
    // Lines expected in the detail, one for each interest that is not zero: 10 plus 5 gives two.
    int lines;
};

class ProvLiqRecargosTest : public testing::TestWithParam<LateCase>
{
protected:
    void SetUp() override
    {
        // Only the S or N flag needs a width, one character; the other fields are numbers and
        // dates and take 0.
        for (const auto& [name, type] :
             {std::pair{"CBTE_ID", ftInteger}, std::pair{"FEC_VENC", ftDate}, std::pair{"CUOTA_FEC_PAGO", ftDate},
              std::pair{"APLICA_COMPENSATORIO", ftString}, std::pair{"PORC_INTERES", ftCurrency},
              std::pair{"PUNIT_TASA_PORC", ftCurrency}, std::pair{"SALDO", ftCurrency}, std::pair{"IMP_RGO", ftCurrency},
              std::pair{"IMP_DTO", ftCurrency}, std::pair{"SALDO_FINAL", ftCurrency}, std::pair{"MONTO_DR", ftCurrency},
              std::pair{"PORC_DR", ftCurrency}})
            saldos.AddField(QString::fromLatin1(name), type, name == std::string_view("APLICA_COMPENSATORIO") ? 1 : 0);
        saldos.CreateDataSet();
        for (const auto& [name, type] :
             {std::pair{"CBTEDET_ID", ftInteger}, std::pair{"ART_ID", ftInteger}, std::pair{"COD_ART", ftString},
              std::pair{"DESCRIPCION", ftString}, std::pair{"ART_CLASIF_ID", ftSmallint}, std::pair{"IMPORTE", ftCurrency},
              std::pair{"SALDO", ftCurrency}, std::pair{"IMP_IMPUT", ftCurrency}, std::pair{"PORC_MAX_DTO", ftCurrency},
              std::pair{"PORC_DTO_RGO", ftCurrency}, std::pair{"IMP_DTO_RGO", ftCurrency},
              std::pair{"ART_DTO_RGO_ID", ftSmallint}})
            lines.AddField(QString::fromLatin1(name), type, type == ftString ? 150 : 0);
        lines.CreateDataSet();
        for (const auto& [name, type] : {std::pair{"ART_ID", ftInteger}, std::pair{"COD_ART", ftString},
                                         std::pair{"DESCRIPCION", ftString}, std::pair{"ART_CLASIF_ID", ftSmallint}})
            articles.AddField(QString::fromLatin1(name), type, type == ftString ? 150 : 0);
        articles.CreateDataSet();
        for (const auto& [id, code, kind] : {std::tuple{7, "INTCOMP", 4}, std::tuple{8, "INTPUNIT", 5}}) {
            articles.Append();
            articles.FieldByName(u"ART_ID"_qs)->SetAsInteger(id);
            articles.FieldByName(u"COD_ART"_qs)->SetAsString(QString::fromLatin1(code));
            articles.FieldByName(u"ART_CLASIF_ID"_qs)->SetAsInteger(kind);
            articles.Post();
        }
    }

    Currency amount(const char* name) { return saldos.FieldByName(QString::fromLatin1(name))->AsCurrency(); }

    TClientDataSet saldos;
    TClientDataSet lines;
    TClientDataSet articles;
};

// Interest runs from the due date to the member's payment, at 365 days a
// year on the balance, rounded to two decimals; compensatory only where the
// credit line applies it.
TEST_P(ProvLiqRecargosTest, LateInterestRunsFromTheDueDateToTheMembersPayment)
{
    const LateCase& c = GetParam();
    saldos.Append();
    saldos.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(1);
    saldos.FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 7, 10));
    // A default TDateTime has the value 0, so NoPaymentDate leaves the field null rather than
    // storing a zero date.
    if (c.paid.value() > 0)
        saldos.FieldByName(u"CUOTA_FEC_PAGO"_qs)->SetAsDateTime(c.paid);
    saldos.FieldByName(u"APLICA_COMPENSATORIO"_qs)->SetAsString(QString::fromLatin1(c.compensatory));
    // At 36.5 percent a year 1,000 earns 1 a day, so ten days late give 10; the punitive 18.25
    // gives half of that, 5.
    saldos.FieldByName(u"PORC_INTERES"_qs)->SetAsCurrency(money(u"36.5"));
    saldos.FieldByName(u"PUNIT_TASA_PORC"_qs)->SetAsCurrency(money(c.punitiveRate));
    saldos.FieldByName(u"SALDO"_qs)->SetAsCurrency(money(u"1000"));
    saldos.Post();

    CalcRecargosMora(saldos, lines, articles, 2);
    // The checks read whichever row the cursor stands on, so it goes back to the voucher's row
    // first.
    saldos.First();
    EXPECT_EQ(amount("IMP_RGO"), money(c.surcharge));
    EXPECT_EQ(amount("MONTO_DR"), money(c.surcharge));
    EXPECT_EQ(amount("SALDO_FINAL"), money(c.finalBalance));
    // The percentage is the surcharge over the balance: 15 on 1,000 is 1.5.
    EXPECT_EQ(amount("PORC_DR"), money(c.percent));
    EXPECT_EQ(lines.RecordCount(), c.lines);

    // Computing again rewrites the concepts' lines, never adds them twice.
    CalcRecargosMora(saldos, lines, articles, 2);
    EXPECT_EQ(lines.RecordCount(), c.lines);
    // The same surcharge again shows that interest is taken on SALDO, still 1,000, and not on the
    // SALDO_FINAL of the first run: ten days on 1,010 would give 10.10.
    EXPECT_EQ(amount("IMP_RGO"), money(c.surcharge));
}

// The first three cases are ten days late. The last two have both rates set and still accrue
// nothing, because there are no late days to count.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProvLiqRecargosTest,
    testing::Values(
        LateCase{"CompensatoryTenDaysLate", TDateTime::encodeDate(2024, 7, 20), "S", u"0", u"10", u"1010", u"1", 1},
        LateCase{"AndPunitive", TDateTime::encodeDate(2024, 7, 20), "S", u"18.25", u"15", u"1015", u"1.5", 2},
        LateCase{"PunitiveOnlyWithoutCompensatory", TDateTime::encodeDate(2024, 7, 20), "N", u"18.25", u"5", u"1005",
                 u"0.5", 1},
        LateCase{"PaidOnTheDueDate", TDateTime::encodeDate(2024, 7, 10), "S", u"18.25", u"0", u"1000", u"0", 0},
        LateCase{"NoPaymentDate", TDateTime(), "S", u"18.25", u"0", u"1000", u"0", 0}),
    [](const testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

} // namespace ProvLiqRecargosTests

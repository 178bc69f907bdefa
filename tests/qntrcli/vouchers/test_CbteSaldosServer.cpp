#include "qntrcli/datamodules/InProcessServerFixture.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteSaldos.h"

#include <gtest/gtest.h>

#include <memory>

namespace CbteSaldosServerTests {

Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

// The balance engine over the demo's owed loan instalments, as a receipt
// (process 3) asks the in-process server for them.
class CbteSaldosServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
        keptDecimals = ParamSys().CurrencyDecimals;
        ParamSys().CurrencyDecimals = 2;
    }
    void TearDown() override
    {
        ParamSys().CurrencyDecimals = keptDecimals;
        mdc.reset();
        InProcessServerFixture::TearDown();
    }

    Currency value(const char* field) const { return mdc->tbCbteSaldos->FieldByName(QString::fromLatin1(field))->AsCurrency(); }

    std::unique_ptr<TMDC> mdc;
    int keptDecimals = 2;
};

// The first instalment (1000.00 due 03-10) is past its second due date
// (03-20, 1050.00) on 03-30: the 50.00 surcharge, then ten days of arrears
// from 03-21 on 1050.00 at the fixed 36 % (10.36) and 12 % (3.45).
TEST_F(CbteSaldosServer, AnOverdueInstalmentCarriesItsSurchargeAndBothInterests)
{
    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    const int instalment = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34"_qs).toInt();
    TCbteSaldos saldos(3);
    saldos.BzoID = 1;
    saldos.ID = client;
    saldos.Fecha = TDateTime::encodeDate(2024, 3, 30);
    saldos.Execute();

    ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_ID"_qs, instalment));
    EXPECT_EQ(value("IMP_RGO_VTO"), money("50"));
    EXPECT_EQ(value("IMP_RGO"), money("63.81"));
    EXPECT_EQ(value("SALDO_FINAL"), money("1063.81"));
    EXPECT_EQ(saldos.TotVencido, money("1200")); // with the invoice due 03-01
    EXPECT_EQ(saldos.TotNoVencido, money("2000"));
    saldos.Close();
}

} // namespace CbteSaldosServerTests

#include "qntrcli/datamodules/uCtasService.h"

#include "uMDCTestFixture.h"

namespace CtasServiceTest {

// The account service with the voucher module's calls answered by a fake:
// call 2 says whether the user may operate an account here.
class CtasServiceTest : public MDCFixture
{
protected:
    void SetUp() override
    {
        MDCFixture::SetUp();
        box = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
        fake.Answer = [this](int dispId, VariantArray&) -> Variant { return dispId == 2 ? Variant(permission) : Variant(); };
    }

    int box = 0;
    int permission = 0;
};

TEST_F(CtasServiceTest, TheServersAnswerBelowZeroRefusesTheAccountByNumberAndName)
{
    ASSERT_GT(box, 0);
    const struct
    {
        int answer;
        QString error;
    } cases[] = {
        {-1, u"No tiene permiso para operar sobre la cuenta: 1-Caja principal."_qs},
        {0, QString()},
        {1, QString()},
    };
    for (const auto& c : cases) {
        permission = c.answer;
        EXPECT_EQ(cliErrorOf([&] { CtasService().CheckCtaPermiso(box); }), c.error) << c.answer;
    }
    permission = -1;
    EXPECT_EQ(cliErrorOf([&] { CtasService().CheckCtaPermiso(999999); }),
              u"No tiene permiso para operar sobre la cuenta: -."_qs);
    EXPECT_EQ(fake.lastArguments.value(2).mid(1), (VariantArray{999999, UserSession().UsrID, UserSession().LoginInfo.ComputerName}));
}

TEST_F(CtasServiceTest, ARefusedCashConfirmationNeverReachesTheServer)
{
    permission = -1;
    EXPECT_EQ(cliErrorOf([&] { mdc->ConfirmCbteCaja(55, 3, box); }),
              u"No tiene permiso para operar sobre la cuenta: 1-Caja principal."_qs);
    EXPECT_FALSE(fake.calls.contains(8));
    permission = 1;
    mdc->ConfirmCbteCaja(55, 0, box);
    ASSERT_TRUE(fake.calls.contains(8));
    EXPECT_EQ(fake.lastArguments.value(8).mid(1), (VariantArray{55, 0}));
}

// The account row of a value names the account without asking permission.
TEST_F(CtasServiceTest, AnAccountRowOfAValueTakesTheAccountsName)
{
    permission = -1;
    createEmpty(mdc->tbFPValores);
    TClientDataSet* values = mdc->tbFPValores;
    values->Append();
    setField(values, "VAL_TIPO_ID", 1);
    setField(values, "CTA_ID", box);
    setField(values, "IMPORTE", money("100"));
    values->Post();
    mdc->AddFPCta(box, 1, 1);
    TClientDataSet* rows = mdc->tbFPCtas;
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(fieldOf(rows, "CTA_ID")->AsInteger(), box);
    EXPECT_EQ(fieldOf(rows, "CUENTA")->AsString(), u"Caja principal"_qs);
    EXPECT_EQ(fieldOf(rows, "CTAMOV_OPER_ID")->AsInteger(), 1);
    EXPECT_EQ(fieldOf(rows, "CTAMOV_EST_ID")->AsInteger(), 1);
    EXPECT_FALSE(fake.calls.contains(2));
}

TEST_F(CtasServiceTest, AnEntitysOnlyOpenAccountAndItsDefault)
{
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) VALUES "
         "(1, 4242, 302, 'Ahorro', 1, '2026-01-01', 'A/1', 'N'), (1, 4242, 301, 'Corriente', 1, '2026-01-01', 'A/2', 'S'), "
         "(1, 4242, 302, 'Ahorro cerrada', 2, '2026-01-01', 'A/3', 'S')"_qs);
    EXPECT_EQ(CtasService().GetCtaEntidadUnica(1, 4242, 302, false),
              scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = 'A/1'"_qs).toInt());
    EXPECT_EQ(CtasService().GetCtaEntidadUnica(1, 4242, 3, false), -1) << "a root is not a type here";
    EXPECT_EQ(CtasService().GetCtaEntidadUnica(1, 0, 302, false), -1);

    TCuentas account;
    account.LoadEntidadData(CtasService().GetCtasEntidad(1, 4242, Variant(VariantArray{301, 302}), false), 302);
    EXPECT_EQ(account.NroCta, u"A/3"_qs) << "the default of the preferred type";
    account.LoadEntidadData(CtasService().GetCtasEntidad(1, 4242, Variant(VariantArray{301, 302}), false), 104);
    EXPECT_EQ(account.NroCta, u"A/2"_qs) << "else the first default row";
    EXPECT_EQ(account.CtaTipo, u"Cta. Cte."_qs);
}

} // namespace CtasServiceTest

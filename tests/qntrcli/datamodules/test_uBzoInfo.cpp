/*
 * Loads an account's amounts from the server by client, account and date, and checks how a reply's
 * list is spread over the fields. The first test goes through the server and its database; the
 * second hands replies straight to Assign() and needs neither.
 */
#include "qntrcli/datamodules/uBzoInfo.h"

#include "InProcessServerFixture.h"

#include "qntrcli/datamodules/uMDQ.h"

#include <gtest/gtest.h>

#include <memory>

namespace BzoInfoTest {

class BzoInfoServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdq.reset();
        InProcessServerFixture::TearDown();
    }

    std::unique_ptr<TMDQ> mdq;
};

// The client's default account and one overdue invoice on it.
TEST_F(BzoInfoServer, LoadReadsTheSevenAmountsInOrder)
{
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO, LIMITE_MENSUAL, "
         "SALDO_MAX) VALUES (1, 901, 301, 'Cuenta 901', 1, '2026-01-01', 'S', 1000, 2500.5)"_qs);
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, IMPORTE, SALDO, USR_ID) "
         "VALUES (8, 1, 901, '2026-01-10', '2026-02-10', 300, 120.25, 1)"_qs);
    TBzoInfo info;
    info.BZO_ID = 1;
    info.ID = 901;
    // The invoice fell due on 2026-02-10, before this date, so its open balance of 120.25, not its
    // amount of 300, is expected as overdue.
    info.Fecha = TDateTime::encodeDate(2026, 3, 15);
    info.Load();
    EXPECT_EQ(info.LimiteMensual, Currency::fromDouble(1000));
    EXPECT_EQ(info.SaldoMax, Currency::fromDouble(2500.5));
    EXPECT_EQ(info.SaldoVencido, Currency::fromDouble(120.25));
    EXPECT_EQ(info.SaldoMes, Currency());
    EXPECT_EQ(info.PagosPeriodo, Currency());
    EXPECT_EQ(info.SaldoAVencer, Currency());
}

TEST(BzoInfo, AReplyThatIsNoListLeavesTheAmounts)
{
    TBzoInfo info;
    // Neither a plain number nor null is a list, so the amounts stay at zero.
    info.Assign(Variant(5));
    info.Assign(Variant::null());
    EXPECT_EQ(info.LimiteMensual, Currency());
    EXPECT_EQ(info.SaldoAVencer, Currency());
    // Each value equals its place: the third lands in Saldo, the seventh in SaldoAVencer.
    info.Assign(Variant(VariantArray{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(info.SaldoAVencer, Currency::fromDouble(7));
    EXPECT_EQ(info.Saldo, Currency::fromDouble(3));
}

} // namespace BzoInfoTest

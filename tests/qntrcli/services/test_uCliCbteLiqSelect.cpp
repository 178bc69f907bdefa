#include "LiquidationFixture.h"

#include "midas/Params.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/services/uCliCbteLiqSelect.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"

#include <gtest/gtest.h>

namespace CliCbteLiqSelectTests {

class CliCbteLiqSelectTest : public LiquidationFixture
{
protected:
    void SetUp() override
    {
        LiquidationFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Saved asking the first member for its fees only.
        liquidation = insertLiquidation({u"A000091"_qs});
        TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
        rows.Close();
        rows.Params().ParamByName(u"CBTE_ID"_qs).SetValue(liquidation);
        rows.Open();
    }
    void TearDown() override
    {
        MDC().tbCbteLiquidacion->Close();
        LiquidationFixture::TearDown();
    }

    // The member's balances imputed whole up to the end of Month of 2024;
    // the dialog's answer, Null when it was not confirmed.
    Variant select(int Member, int Month)
    {
        Variant result;
        driveModal<TdlgCliCbteLiqSelect>(
            [&] {
                ExecuteWithResult<TdlgCliCbteLiqSelect>({liquidation, Member, TDateTime::encodeDate(2024, 8, 20)},
                                                        result);
            },
            [&](TdlgCliCbteLiqSelect& dialog) {
                EXPECT_FALSE(dialog.frmCliente->isEnabled());
                EXPECT_EQ(dialog.frmCliente->CliID(), Member);
                dialog.cbMeses->setCurrentIndex(Month - 1);
                dialog.UpdateActions();
                dialog.acQuery->trigger();
                listed = MDC().tbCbteSaldos->RecordCount();
                dialog.UpdateActions();
                EXPECT_FALSE(dialog.acOk()->isEnabled()) << "nothing imputed";
                dialog.acImputAll->trigger();
                dialog.UpdateActions();
                dialog.acOk()->trigger();
            });
        return result;
    }

    int liquidation = 0;
    int listed = 0;
};

// The member's vouchers due by the period's end are offered; OK adds those
// not in the liquidation yet, to be collected whole, and answers whether it
// added any; the caller's save takes them.
TEST_F(CliCbteLiqSelectTest, OkAddsTheImputedVouchersNotInTheLiquidation)
{
    const int first = member("A000091");
    const Variant july = select(first, 7);
    EXPECT_EQ(listed, 6) << "the fees of June and July and two instalments of each loan";
    ASSERT_TRUE(july.isArray());
    EXPECT_TRUE(july[0].toBool());
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    EXPECT_EQ(rows.RecordCount(), 3 + 4);

    EXPECT_FALSE(select(first, 7)[0].toBool()) << "every one is in the liquidation already";
    EXPECT_EQ(rows.RecordCount(), 7);
    EXPECT_TRUE(select(first, 8)[0].toBool());
    EXPECT_EQ(listed, 9);
    EXPECT_EQ(rows.RecordCount(), 9);

    EXPECT_EQ(rows.ApplyUpdates(0), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {liquidation}).toInt(), 9);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ L JOIN CBTES C ON C.CBTE_ID = L.CBTE_CANCEL_ID "
                     "WHERE L.CBTE_ID = ? AND C.CBTEDEF_ID = 34 AND L.IMPORTE = 10000 AND L.MONTO_IMPUT = 0"_qs,
                     {liquidation})
                  .toInt(),
              6);
}

// Without a member the picker is free and nothing can be queried.
TEST_F(CliCbteLiqSelectTest, WithoutAMemberThereIsNothingToQuery)
{
    driveModal<TdlgCliCbteLiqSelect>([&] { Execute<TdlgCliCbteLiqSelect>({liquidation}); },
                                     [&](TdlgCliCbteLiqSelect& dialog) {
                                         EXPECT_EQ(dialog.windowTitle(), u"Selección de comprobantes a liquidar"_qs);
                                         EXPECT_TRUE(dialog.frmCliente->isEnabled());
                                         dialog.UpdateActions();
                                         EXPECT_FALSE(dialog.acQuery->isEnabled());
                                         EXPECT_FALSE(dialog.acOk()->isEnabled());
                                         dialog.acCancel()->trigger();
                                     });
}

} // namespace CliCbteLiqSelectTests

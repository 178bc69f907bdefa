/*
 * Opens six voucher windows in turn and checks that the check box `chkAnulados` shows at its full
 * natural width in each. The fixture adds four data modules to the base engine setup before a
 * window is created, and drops them before the base teardown. One template does the measuring, so
 * a window type passed to it needs a `chkAnulados` member pointing to a `QCheckBox`.
 */
#include "qntrcli/accounting/uCbtesCbl.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/sales/uCliCbteSubsidio.h"
#include "qntrcli/sales/uCliCbtesLeg.h"
#include "qntrcli/vouchers/VoucherEngineFixture.h"
#include "qntrcli/vouchers/uCbtesLib.h"
#include "qntrcli/vouchers/uCliCbtes.h"
#include "vcl/CheckBoxes.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace AnnulledBoxShowsWholeTests {

class AnnulledBoxShowsWholeTest : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        // A fatal assertion in the base setup returns rather than throws, so without this check
        // the modules would be built on an unfinished base.
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        mdb.reset(CreateDataModule<TMDB>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // Released by hand in reverse order of creation, because as members they would otherwise
        // outlive the base teardown.
        mdb.reset();
        mdr.reset();
        mdn.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    // On a 1366x768 screen the box's whole caption is in sight: neither the
    // box nor any panel around it cuts it.
    template <class Window>
    void expectWhole(const char* name)
    {
        auto window = CreateUnownedForm<Window>();
        window->resize(1366, 700);
        window->show();
        // A failed ASSERT leaves just this helper, so the test still goes on to the next window;
        // the streamed name tells which one failed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << name;
        const QCheckBox& box = *window->chkAnulados;
        ASSERT_TRUE(box.isVisible()) << name;
        EXPECT_GE(box.width(), box.sizeHint().width()) << name;
        // The visible region is clipped by parent widgets, which width() ignores: a box 120 wide
        // with a hint of 120 passes the check above, but fails here if its panel shows 90.
        EXPECT_GE(box.visibleRegion().boundingRect().width(), box.sizeHint().width()) << name;
        window->close();
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDN> mdn;
    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<TMDB> mdb;
};

TEST_F(AnnulledBoxShowsWholeTest, InEveryVoucherList)
{
    expectWhole<TwndCliCbtes>("Comprobantes clientes");
    expectWhole<TwndCliCbtesCaptacion>("Comprobantes de Captación");
    expectWhole<TwndCliCbtesSubsidios>("Consulta de subsidios");
    expectWhole<TwndCliCbtesLeg>("Comprobantes legales");
    expectWhole<TwndCbtesLib>("Comprobantes del proceso");
    expectWhole<TwndCbtesCbl>("Contabilidad - Comprobantes");
}

} // namespace AnnulledBoxShowsWholeTests

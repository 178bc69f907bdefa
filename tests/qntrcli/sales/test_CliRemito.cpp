/*
 * Enters a delivery note through its dialog, saves it and checks in the database what it did to
 * stock and account. The client and sale condition are set first, then addLine opens the nested
 * line dialog for each article, and pressOk stores the note. Stock and the last voucher id are
 * read before the dialog opens, so the checks afterwards compare against them.
 */
#include "qntrcli/sales/uCliRemito.h"

#include "SalesVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/uCliCbteDetArt.h"
#include "vcl/PageControl.h"

#include <gtest/gtest.h>

namespace CliRemitoTests {

using Remito = OpenVoucher<TdlgCliRemito>;

class CliRemitoFixture : public SalesVoucherFixture
{
protected:
    // A line of the article through the line dialog, for the quantity given.
    void addLine(Remito& shown, int artID, double cant)
    {
        // Refreshes the actions' state first, since the next check reads whether inserting is
        // enabled.
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsert->Enabled());
        DriveModal([&] { shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCliCbteDetArt*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgCliCbteDetArt*>(window);
                       line.frmArticulo().SetArtID(artID);
                       // The quantity goes straight into the dataset, without focus passing
                       // through the box, so its exit handler is called by hand.
                       MDC().tbCbteDet->FieldByName(u"CANT"_qs)->SetAsFloat(cant);
                       line.edCantExit();
                       line.acOk()->Execute();
                       // Still visible after OK means the line was refused; cancelling closes the
                       // modal window so that the test can go on and report it.
                       if (line.isVisible()) {
                           ADD_FAILURE() << "the line was refused: "
                                         << (boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text).toStdString();
                           line.acCancel()->Execute();
                       }
                   });
    }
};

// The note's lines take their goods out of the deposit; its amount is the
// lines' alone and it is stored without an account or a punitive rate.
TEST_F(CliRemitoFixture, ADeliveryNoteLowersTheDepositsStockAndCarriesNoAccount)
{
    const double before = stock(Mate, DepositoCentral);
    const int saved = lastCbteID();
    run<TdlgCliRemito>(57, [&](Remito& shown) {
        EXPECT_FALSE(shown.cbTasasInt->isVisible());
        EXPECT_FALSE(shown.tsEstadoCuenta->TabVisible());
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 2);
        addLine(shown, Mate, 2);
        addLine(shown, Yerba, 1);
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), shown.GetTotalDet());
        shown.DataSet()->FieldByName(u"CBTE_NRO"_qs)->SetAsInteger(4711);
        const QString shownText = pressOk(shown);
        // Saving may end silently or with this one message; another text fails the test.
        EXPECT_TRUE(shownText.isEmpty() || shownText == u"El módulo de datos TMDR no está disponible."_qs)
            << shownText.toStdString();
    });
    const int note = lastCbteID();
    // A higher id than before proves that a new voucher was stored, and the queries below rely on
    // it.
    ASSERT_GT(note, saved) << "saved";
    EXPECT_DOUBLE_EQ(stock(Mate, DepositoCentral), before - 2);
    EXPECT_TRUE(scalar(u"SELECT CTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).isNull());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {note}).toInt(), 2);
}

} // namespace CliRemitoTests

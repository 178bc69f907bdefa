#include "qntrcli/vouchers/uCustomCbteDet.h"

#include "LineDialogHostFixture.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/DBTextEdits.h"

#include <gtest/gtest.h>

namespace CustomCbteDetTests {

class ArticleLineDialog : public LineDialogHostFixture
{
protected:
    void SetUp() override
    {
        LineDialogHostFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<TdlgCustomCbteDet>();
        dialog->SetDataSet(mdc->tbCbteDet);
    }
    void TearDown() override
    {
        dialog.reset();
        LineDialogHostFixture::TearDown();
    }
    TfrmArticulo& frame() { return *qobject_cast<TfrmArticulo*>(dialog->frmArticulo().Widget()); }

    TFormPtr<TdlgCustomCbteDet> dialog;
};

TEST_F(ArticleLineDialog, ANegativeDepositOnlyMarksTheLineAndItsAbsoluteValueIsStored)
{
    int modal = -1;
    drive<TdlgCustomCbteDet>([&] { modal = dialog->ExecuteInsert(-1, -5, false, 2, 1, TDateTime()); },
                             [&](TdlgCustomCbteDet& shown) {
                                 EXPECT_EQ(frame().DepID, 0) << "the frame gets no deposit";
                                 EXPECT_TRUE(shown.edPrFinal->isReadOnly()) << "method 1 locks the final price";
                                 EXPECT_FALSE(shown.edPrNeto->isReadOnly());
                                 shown.frmArticulo().SetArtID(Mate);
                                 set(mdc->tbCbteDet, "CANT", 2);
                                 set(mdc->tbCbteDet, "PR_NETO", money("1000"));
                                 shown.CalcDetalleCpto(Currency(), Currency());
                                 EXPECT_EQ(pressOk(shown).toStdString(), "");
                             });
    EXPECT_EQ(modal, mrOk);
    TClientDataSet* line = mdc->tbCbteDet;
    EXPECT_EQ(line->State(), dsBrowse);
    EXPECT_EQ(get(line, "ART_ID").toInt(), Mate);
    EXPECT_EQ(get(line, "COD_ART").toString(), u"MATE01"_qs);
    EXPECT_EQ(get(line, "DEP_ID").toInt(), 5);
    EXPECT_EQ(amount(line, "IMPORTE"), money("2420"));
    EXPECT_EQ(mdc->tbCbteDetImpto->RecordCount(), 1);
    EXPECT_EQ(mdc->tbCbteDet->ChangeCount() > 0, true) << "nothing was applied";
}

TEST_F(ArticleLineDialog, TheFinalPriceMethodLocksTheNetPriceAndPricesFromTheFinalOne)
{
    drive<TdlgCustomCbteDet>([&] { dialog->ExecuteInsert(-1, DepositoCentral, false, 2, 2, TDateTime()); },
                             [&](TdlgCustomCbteDet& shown) {
                                 EXPECT_TRUE(shown.edPrNeto->isReadOnly());
                                 EXPECT_FALSE(shown.edPrFinal->isReadOnly());
                                 shown.frmArticulo().SetArtID(Yerba);
                                 set(mdc->tbCbteDet, "PR_FINAL", money("1105"));
                                 shown.CalcDetalleCpto(Currency(), Currency());
                                 EXPECT_EQ(pressOk(shown).toStdString(), "");
                             });
    EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO"), money("1000"));
    EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("1105"));
}

TEST_F(ArticleLineDialog, OkWithoutAnArticleIsRefusedAndTheLineKeepsWhatWasTyped)
{
    QString refusal;
    drive<TdlgCustomCbteDet>([&] { dialog->ExecuteInsert(-1, DepositoCentral, false, 2, 1, TDateTime()); },
                             [&](TdlgCustomCbteDet& shown) {
                                 set(mdc->tbCbteDet, "PR_NETO", money("12"));
                                 refusal = pressOk(shown);
                                 EXPECT_TRUE(shown.isVisible());
                                 EXPECT_EQ(mdc->tbCbteDet->State(), dsInsert);
                                 EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO"), money("12"));
                                 shown.acCancel()->Execute();
                             });
    EXPECT_EQ(refusal, u"Debe seleccionar un Artículo."_qs);
}

TEST_F(ArticleLineDialog, ARemovedArticleIsRefusedWhenInsertingButKeptWhenEditingItsLine)
{
    exec(u"UPDATE ARTICULOS SET FEC_BAJA = '2026-01-15' WHERE ART_ID = ?"_qs, {Yerba});
    QString refusal;
    drive<TdlgCustomCbteDet>([&] { dialog->ExecuteInsert(-1, DepositoCentral, false, 2, 1, TDateTime()); },
                             [&](TdlgCustomCbteDet& shown) {
                                 try {
                                     shown.frmArticulo().SetArtID(Yerba);
                                 } catch (const Exception& error) {
                                     refusal = error.message();
                                 }
                                 EXPECT_LT(shown.frmArticulo().ArtID(), 1) << "the frame is cleared";
                                 shown.acCancel()->Execute();
                             });
    EXPECT_EQ(refusal, u"El artículo: Yerba mate con palo 1 kg fue dado de baja el 15/01/2026"_qs);

    addLine(Yerba, 1, "100");
    drive<TdlgCustomCbteDet>([&] { dialog->ExecuteEdit(Yerba, -1, DepositoCentral, false, 2, 1); },
                             [&](TdlgCustomCbteDet& shown) {
                                 EXPECT_EQ(shown.frmArticulo().ArtID(), Yerba);
                                 EXPECT_TRUE(shown.frmArticulo().Disabled()) << "the article cannot change";
                                 EXPECT_FALSE(shown.ArtSerial);
                                 EXPECT_TRUE(shown.ArtStock) << "read from the goods row";
                                 EXPECT_EQ(pressOk(shown).toStdString(), "");
                             });
    EXPECT_EQ(get(mdc->tbCbteDet, "ART_ID").toInt(), Yerba);
    EXPECT_EQ(get(mdc->tbCbteDet, "FEC_BAJA").toDateTime(), TDateTime::encodeDate(2026, 1, 15));
}

TEST_F(ArticleLineDialog, AProviderLineWithoutFactorIgnoresTheGlobalDiscount)
{
    mdc->tbCbteDtoRgo->Append();
    set(mdc->tbCbteDtoRgo, "PORC", money("-50"));
    mdc->tbCbteDtoRgo->Post();
    struct Case
    {
        bool noFactor;
        const char* importe;
    };
    for (const Case& c : {Case{true, "1210"}, Case{false, "605"}}) {
        drive<TdlgCustomCbteDet>([&] { dialog->ExecuteInsert(-1, DepositoCentral, false, 2, 1, TDateTime()); },
                                 [&](TdlgCustomCbteDet& shown) {
                                     shown.frmArticulo().SetArtID(Mate);
                                     set(mdc->tbCbteDet, "PR_NETO", money("1000"));
                                     shown.CalcDetalleProv(1, c.noFactor, Currency(), Currency(), false);
                                     EXPECT_EQ(pressOk(shown).toStdString(), "");
                                 });
        EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money(c.importe)) << c.noFactor;
    }
}

} // namespace CustomCbteDetTests

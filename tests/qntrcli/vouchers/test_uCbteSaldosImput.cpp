/*
 * Checks the list of credits in a client's favour and the dialog that sets how much of one is
 * imputed. SetUp() writes the vouchers to the database, openFavour() loads them into the module's
 * client data sets, and run() opens the dialog on the current credit while a callback types into
 * it. The list therefore has to be opened before run(), and it is closed in TearDown() ahead of
 * the base fixture's own cleanup.
 */
#include "qntrcli/vouchers/uCbteSaldosImput.h"

#include "ImputDialogFixture.h"
#include "midas/DataLink.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"

namespace CbteSaldosImputTest {

// Credit notes (definition 3) in the first client's favour: a live one of
// 200.00 with lines of 150.00 and 50.00, and an annulled one.
class CbteSaldosImputFixture : public ImputDialogFixture
{
protected:
    void SetUp() override
    {
        ImputDialogFixture::SetUp();
        creditNote = addCreditNote(1);
        addCreditNote(0);
    }
    void TearDown() override
    {
        // The module may not exist if the base SetUp() stopped early, and TearDown() runs even
        // then.
        if (mdc)
            mdc->CloseCbteSaldosImput();
        ImputDialogFixture::TearDown();
    }

    // The state serves twice, as the voucher's state and in its number, 90 plus the state, so the
    // live note is 91 and the annulled one 90. MIN(USR_ID) makes the SELECT yield exactly one row,
    // and so one voucher, however many users there are.
    int addCreditNote(int state)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
             "IMPORTE, SALDO, USR_ID) SELECT 3, ?, ?, (SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?), "
             "'2024-02-10', 3, 90 + ?, 'B', 200, 200, MIN(USR_ID) FROM USUARIOS"_qs,
             {state, client, client, state});
        // The highest ID is taken as the new voucher's, so nothing else may insert vouchers in
        // between.
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        // The lines add up to the 200.00 of the voucher, and their order decides how an amount is
        // spread later on.
        for (int amount : {150, 50})
            exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, IMPORTE, "
                 "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, ?, ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = "
                 "(SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                 {id, amount, amount, amount, amount});
        return id;
    }

    void openFavour() { mdc->OpenCbteSaldosImput(3, 1, client, TDateTime(), -1, 0); }

    int run(bool spread, const std::function<void(TdlgCbteSaldosImput&)>& act)
    {
        return drive<TdlgCbteSaldosImput>(
            [this, spread] {
                auto dialog = CreateUnownedForm<TdlgCbteSaldosImput>();
                // The dialog and its data source both have to point at the favour list before it
                // is shown.
                dialog->SetDataSet(mdc->tbCbteSaldosImput);
                dialog->dsCbteSaldosImput->SetDataSet(mdc->tbCbteSaldosImput);
                dialog->SpreadImputDet = spread;
                return dialog->ShowWithParamsNoResult({int(dmEdit), 0});
            },
            act);
    }

    int creditNote = 0;
};

TEST_F(CbteSaldosImputFixture, TheFavourListHoldsTheLiveCreditsWithTheirLines)
{
    openFavour();
    TFBClientDataSet& favour = *mdc->tbCbteSaldosImput;
    ASSERT_EQ(favour.RecordCount(), 1);
    EXPECT_EQ(favour.FieldByName(u"CBTE_ID"_qs)->AsInteger(), creditNote);
    EXPECT_EQ(favour.FieldByName(u"SALDO"_qs)->AsCurrency(), money("200"));
    EXPECT_EQ(mdc->tbCbteSaldosImputDet->RecordCount(), 2);
}

// 200.01 is one cent above the balance. 150 is within it but is not the whole 200.00, so it fails
// only once partial imputations are turned off. After a refusal the row stays in edit with the
// focus on the amount, and the dialog ends as cancelled.
TEST_F(CbteSaldosImputFixture, RefusalsComeInOrder)
{
    const struct
    {
        const char* partial;
        const char* amount;
        const char* message;
    } cases[] = {
        {"S", "-1", "El monto a imputar no puede ser menor a 0."},
        {"S", "200.01", "El monto a imputar no puede ser mayor que el saldo del comprobante."},
        {"N", "150", "Este comprobante no acepta imputaciones parciales."},
    };
    openFavour();
    for (const auto& c : cases) {
        setProperty(3, "IMPUT_PARCIAL", c.partial);
        boxes.boxes.clear();
        const int result = run(false, [&](TdlgCbteSaldosImput& dialog) {
            typeInto(dialog.edMontoImput, typed(c.amount));
            dialog.acOk()->Execute();
            EXPECT_EQ(mdc->tbCbteSaldosImput->State(), dsEdit) << c.amount;
            EXPECT_EQ(dialog.focusWidget(), dialog.edMontoImput) << c.amount;
        });
        EXPECT_EQ(result, mrCancel) << c.amount;
        // value(0) yields an empty text when no message appeared, so a missing refusal fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(shownTexts().value(0), QString::fromUtf8(c.message));
    }
}

// The lines are filled in order: the first takes its full 150.00 and the second the remaining
// 20.00 of its 50.00.
TEST_F(CbteSaldosImputFixture, AnAcceptedAmountIsSpreadOverTheLines)
{
    setProperty(3, "IMPUT_PARCIAL", "S");
    openFavour();
    const int result = run(true, [&](TdlgCbteSaldosImput& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Imputación"_qs);
        typeInto(dialog.edMontoImput, typed("170"));
        dialog.acOk()->Execute();
    });
    ASSERT_EQ(result, mrOk) << shownTexts().join(u'|').toStdString();
    TFBClientDataSet& favour = *mdc->tbCbteSaldosImput;
    EXPECT_EQ(favour.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(), money("170"));
    QList<Currency> spread;
    TClientDataSet& lines = *mdc->tbCbteSaldosImputDet;
    for (lines.First(); !lines.Eof(); lines.Next())
        spread.append(lines.FieldByName(u"IMP_IMPUT"_qs)->AsCurrency());
    EXPECT_EQ(spread, (QList<Currency>{money("150"), money("20")}));
}

} // namespace CbteSaldosImputTest

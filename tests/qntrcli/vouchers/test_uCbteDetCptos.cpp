/*
 * Checks the amount of a concept line, first as plain arithmetic and then through the dialog that
 * edits such lines. The dialog tests share one form bound to mdc->tbCbteDet: they open it with
 * ExecuteInsert, fill the row's fields directly, and press OK or leave the quantity. They then
 * compare the message, the dataset's state and the values posted.
 */
#include "qntrcli/vouchers/uCbteDetCptos.h"

#include "LineDialogHostFixture.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/DBTextEdits.h"

#include <gtest/gtest.h>

namespace CbteDetCptosTests {

// Three times 10.005 is 30.015, which goes to 30.02, and its negative to -30.02, not up to -30.01.
// Half of 0.0099 is 0.00495 and must give 0.00; rounding first to 0.0050 and then again would give
// 0.01. The product 1.5 x 33.3333 is 49.99995 and gives 50.00.
TEST(CptoImporte, RoundsTheExactProductOnceHalfAwayFromZero)
{
    const auto money = [](const char* text) { return Currency::parse(QString::fromLatin1(text)); };
    struct Case
    {
        const char* cant;
        const char* price;
        const char* importe;
    };
    for (const Case& c : {Case{"3", "10.005", "30.02"}, Case{"-3", "10.005", "-30.02"},
                          Case{"0.5", "0.0099", "0.00"}, Case{"2", "0", "0"}, Case{"1.5", "33.3333", "50.00"}})
        EXPECT_EQ(CptoImporte(money(c.cant), money(c.price)), money(c.importe)) << c.cant << " x " << c.price;
}

class ConceptLineDialog : public LineDialogHostFixture
{
protected:
    void SetUp() override
    {
        LineDialogHostFixture::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so it is checked here
        // before the form is built on a host that failed to come up.
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<TdlgCbteDetCptos>();
        dialog->SetDataSet(mdc->tbCbteDet);
    }
    // The form is released first because its dataset belongs to mdc, which the base fixture looks
    // after.
    void TearDown() override
    {
        dialog.reset();
        LineDialogHostFixture::TearDown();
    }

    TFormPtr<TdlgCbteDetCptos> dialog;
};

TEST_F(ConceptLineDialog, RefusalsComeInTheirOrderAndTheRowKeepsWhatWasTyped)
{
    // One attempt to insert a line, with the message it must be refused with.
    struct Case
    {
        bool hasConcept;
        double cant;
        const char* price;
        bool calcImporte;
        const char* importe; // typed when not calculated
        const char* message;
    };
    // Each row passes the checks that come before its own. The first has a good quantity and price
    // but no concept; the third gets its zero amount from a zero price, and the fourth from a
    // typed zero beside a price of 10.
    const Case cases[] = {
        {false, 1, "10", true, "0", "Debe seleccionar un concepto"},
        {true, 0.5, "10", true, "0", "La cantidad debe ser mayor o igual que 0"},
        {true, 1, "0", true, "0", "El importe debe ser mayor que 0"},
        {true, 2, "10", false, "0", "El importe debe ser mayor que 0"},
    };
    for (const Case& c : cases) {
        QString refusal;
        // Set before each opening, since the form is reused. It decides which editor is locked:
        // the amount when it is calculated, the price when it is typed.
        dialog->CalcImporte = c.calcImporte;
        drive<TdlgCbteDetCptos>([&] { dialog->ExecuteInsert(-1, -1, false, 2, TDateTime()); },
                                [&](TdlgCbteDetCptos& shown) {
                                    EXPECT_EQ(shown.windowTitle(), u"Conceptos"_qs);
                                    EXPECT_EQ(shown.edImporte->isReadOnly(), c.calcImporte);
                                    EXPECT_EQ(shown.edPrNeto->isReadOnly(), !c.calcImporte);
                                    if (c.hasConcept)
                                        shown.frmArticulo().SetArtID(GastosAdm);
                                    set(mdc->tbCbteDet, "CANT", c.cant);
                                    set(mdc->tbCbteDet, "PR_NETO", money(c.price));
                                    set(mdc->tbCbteDet, "IMPORTE", money(c.importe));
                                    refusal = pressOk(shown);
                                    EXPECT_TRUE(shown.isVisible());
                                    // A refusal leaves the row in insert state with its quantity
                                    // intact; Cancel then discards it so the next case begins a
                                    // new line.
                                    EXPECT_EQ(mdc->tbCbteDet->State(), dsInsert);
                                    EXPECT_DOUBLE_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), c.cant);
                                    shown.acCancel()->Execute();
                                });
        EXPECT_EQ(refusal, QString::fromUtf8(c.message)) << c.cant << ' ' << c.price;
    }
}

TEST_F(ConceptLineDialog, APostedConceptCarriesItsPriceAsFinalAndNoDiscount)
{
    drive<TdlgCbteDetCptos>([&] { dialog->ExecuteInsert(-1, -1, false, 2, TDateTime()); },
                            [&](TdlgCbteDetCptos& shown) {
                                shown.frmArticulo().SetArtID(GastosAdm);
                                set(mdc->tbCbteDet, "CANT", 3);
                                set(mdc->tbCbteDet, "PR_NETO", money("10.005"));
                                set(mdc->tbCbteDet, "PORC_DTO_RGO", money("-5"));
                                // The fields were written past the editors, so the handler for
                                // leaving the quantity is called by hand to work out 3 x 10.005 =
                                // 30.02.
                                shown.edCantExit();
                                EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("30.02"));
                                EXPECT_EQ(pressOk(shown).toStdString(), "");
                            });
    TClientDataSet* line = mdc->tbCbteDet;
    EXPECT_EQ(get(line, "ART_ID").toInt(), GastosAdm);
    EXPECT_EQ(get(line, "COD_ART").toString(), u"GTOADM"_qs);
    EXPECT_EQ(amount(line, "PR_FINAL"), money("10.005"));
    EXPECT_EQ(amount(line, "IMPORTE"), money("30.02"));
    // The -5 written into the discount field must be back to zero after posting.
    EXPECT_EQ(amount(line, "PORC_DTO_RGO"), Currency());
    // With no discount left, these price fields all equal the typed net price, unrounded.
    for (const char* name : {"PR_NETO_DET_DR", "PR_NETO_DR", "PR_FINAL_DET_DR", "PR_FINAL_DR"})
        EXPECT_EQ(amount(line, name), money("10.005")) << name;
}

TEST_F(ConceptLineDialog, ATypedAmountStaysWhenTheDialogDoesNotCalculateIt)
{
    // Both switches are set before ExecuteInsert, because the article filter and the locked
    // editors are checked as soon as the dialog shows.
    dialog->CalcImporte = false;
    dialog->IncluirGrupo1 = true;
    drive<TdlgCbteDetCptos>([&] { dialog->ExecuteInsert(3, -1, false, 2, TDateTime()); },
                            [&](TdlgCbteDetCptos& shown) {
                                const auto& frame = *qobject_cast<TfrmArticulo*>(shown.frmArticulo().Widget());
                                // ExecuteInsert was given group 3, and the filter must hold group
                                // 1 beside it.
                                EXPECT_EQ(frame.FilterArtGrpID, Variant::arrayOf({1, 3})) << "group 1 included";
                                shown.frmArticulo().SetArtID(GastosAdm);
                                set(mdc->tbCbteDet, "CANT", 2);
                                set(mdc->tbCbteDet, "PR_NETO", money("10"));
                                set(mdc->tbCbteDet, "IMPORTE", money("7.5"));
                                // Leaving the quantity would give 2 x 10 = 20 if the amount were
                                // calculated; the typed 7.5 has to survive both this and OK.
                                shown.edCantExit();
                                EXPECT_EQ(pressOk(shown).toStdString(), "");
                            });
    EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("7.5"));
}

} // namespace CbteDetCptosTests

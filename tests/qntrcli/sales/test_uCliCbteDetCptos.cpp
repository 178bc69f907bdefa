#include "qntrcli/sales/uCliCbteDetCptos.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/vouchers/LineDialogHostFixture.h"
#include "vcl/DBTextEdits.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace CliCbteDetCptosTests {

class ClientConceptLine : public LineDialogHostFixture
{
protected:
    void SetUp() override
    {
        LineDialogHostFixture::SetUp();
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<TdlgCliCbteDetCptos>();
        dialog->SetDataSet(mdc->tbCbteDet);
    }
    void TearDown() override
    {
        dialog.reset();
        LineDialogHostFixture::TearDown();
    }

    // Opens a new concept line as the financial notes do: group 3, no
    // deposit, the book's decimals and the issue date as price date.
    void insert(const std::function<void(TdlgCliCbteDetCptos&)>& act)
    {
        drive<TdlgCliCbteDetCptos>(
            [&] { modal = dialog->ExecuteInsert(3, -1, false, 2, 1, TDateTime::encodeDate(2026, 12, 10)); },
            [&](TdlgCliCbteDetCptos& shown) {
                // Focus moves, and the rules run on leaving a box, only in the active window.
                shown.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
                act(shown);
                if (shown.isVisible())
                    shown.acCancel()->Execute();
            });
    }
    // The clerk types over the box and leaves it with Enter, or else by
    // going to the box typed next.
    static void type(QLineEdit* box, const char* text, bool enter = true)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromLatin1(text));
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }

    TFormPtr<TdlgCliCbteDetCptos> dialog;
    int modal = -1;
};

TEST_F(ClientConceptLine, TheServerPricesTheTypedConceptAndF10PostsIt)
{
    insert([&](TdlgCliCbteDetCptos& shown) {
        EXPECT_EQ(shown.windowTitle(), u"Conceptos"_qs);
        shown.frmArticulo().SetArtID(GastosAdm);
        type(shown.edCant, "0");
        EXPECT_DOUBLE_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 1) << "a quantity not above 0 becomes 1";
        type(shown.edCant, "3");
        type(shown.edPrNeto, "150");
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_FINAL"), money("181.50")) << "the concept's 21 %";
        EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("544.50"));
        EXPECT_EQ(shown.edPrFinal->text(), u"$ 181,5000"_qs) << "prices show four decimals";
        QTest::keyClick(shown.edPrNeto, Qt::Key_F10);
    });
    EXPECT_EQ(modal, mrOk);
    TClientDataSet* line = mdc->tbCbteDet;
    EXPECT_EQ(line->State(), dsBrowse);
    EXPECT_EQ(get(line, "ART_ID").toInt(), GastosAdm);
    EXPECT_DOUBLE_EQ(get(line, "CANT").toDouble(), 3);
    EXPECT_EQ(amount(line, "PR_NETO"), money("150"));
    EXPECT_EQ(amount(line, "IMPORTE"), money("544.50"));
}

// Leaving a price keeps the line's percentage when it has one, else its amount.
TEST_F(ClientConceptLine, APriceLeftKeepsThePercentageElseTheAmount)
{
    struct Case
    {
        const char* percentage; // typed, "" when not
        const char* amount;     // typed when no percentage
        const char* netDetDr;   // the discounted price once the price goes from 100 to 200
    };
    for (const Case& c : {Case{"-10", "", "180"}, Case{"", "-15", "185"}}) {
        insert([&](TdlgCliCbteDetCptos& shown) {
            shown.frmArticulo().SetArtID(GastosAdm);
            type(shown.edPrNeto, "100");
            if (*c.percentage)
                type(shown.edPorcDtoRgo, c.percentage, false);
            else
                type(shown.edImpDtoRgo, c.amount, false);
            type(shown.edPrNeto, "200");
            EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO_DET_DR"), money(c.netDetDr)) << c.percentage << c.amount;
        });
        EXPECT_EQ(modal, mrCancel);
    }
}

// Enter from the percentage goes through the amount box: passing through it
// must not price the line without its percentage.
TEST_F(ClientConceptLine, EnterThroughTheDiscountBoxesKeepsTheTypedOne)
{
    insert([&](TdlgCliCbteDetCptos& shown) {
        shown.frmArticulo().SetArtID(GastosAdm);
        type(shown.edPrNeto, "100");
        type(shown.edPorcDtoRgo, "-10");
        ASSERT_EQ(QApplication::focusWidget(), shown.edImpDtoRgo);
        QTest::keyClick(shown.edImpDtoRgo, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    });
    EXPECT_EQ(modal, mrOk);
    EXPECT_EQ(amount(mdc->tbCbteDet, "PORC_DTO_RGO"), money("-10"));
    EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO_DET_DR"), money("90"));
}

TEST_F(ClientConceptLine, ARefusedLineStaysOpenWithWhatWasTyped)
{
    QString refusal;
    insert([&](TdlgCliCbteDetCptos& shown) {
        type(shown.edCant, "4");
        refusal = pressOk(shown);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(mdc->tbCbteDet->State(), dsInsert);
        EXPECT_DOUBLE_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 4);
    });
    EXPECT_EQ(refusal, u"Debe seleccionar un Artículo."_qs);
    EXPECT_EQ(modal, mrCancel);
}

// A concept of nothing would issue a note of nothing under a number of its
// book: refused, the line stays open with its concept and is taken once priced.
TEST_F(ClientConceptLine, AConceptOfNothingIsRefusedAndTheLineKept)
{
    insert([&](TdlgCliCbteDetCptos& shown) {
        shown.frmArticulo().SetArtID(GastosAdm);
        type(shown.edPrNeto, "0");
        EXPECT_EQ(pressOk(shown), u"El importe debe ser mayor que 0"_qs);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(mdc->tbCbteDet->IsEditing());
        EXPECT_EQ(shown.frmArticulo().ArtID(), GastosAdm);
        type(shown.edPrNeto, "500", false);
        QTest::keyClick(shown.edPrNeto, Qt::Key_F10);
    });
    EXPECT_EQ(modal, mrOk);
    EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("605"));
}

TEST_F(ClientConceptLine, NothingIsRepricedWhileTheLineIsNotBeingEdited)
{
    addLine(GastosAdm, 0, "5");
    dialog->edCantExit();
    dialog->edPrNetoExit();
    EXPECT_EQ(mdc->tbCbteDet->State(), dsBrowse);
    EXPECT_DOUBLE_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 0);
}

} // namespace CliCbteDetCptosTests

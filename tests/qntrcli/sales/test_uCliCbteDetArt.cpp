/*
 * Drives the client invoice's article line dialog against the fixture's database and voucher
 * datasets. Each test prepares data with SQL or addLine, opens the dialog through run(), acts on
 * it inside a callback while it is modal, and reads tbCbteDet and tbStockMov. The tests cover
 * price lists, taxes, discounts, stock alerts, serial numbers, and the stock movements that OK
 * writes or Cancel leaves alone. The callback has to close the dialog by OK or Cancel for run() to
 * return.
 */
#include "qntrcli/sales/uCliCbteDetArt.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/vouchers/LineDialogHostFixture.h"
#include "qntrcli/vouchers/uCbteSerialPage.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QTest>
#include <QStringList>

#include <gtest/gtest.h>

namespace CliCbteDetArtTests {

class ClientArticleLine : public LineDialogHostFixture
{
protected:
    static constexpr int ClientWithWholesaleList = 17;
    static constexpr int ClientWithoutList = 18;
    static constexpr int DepositoFilial = 2;

    void SetUp() override
    {
        LineDialogHostFixture::SetUp();
        // A failed ASSERT in the base SetUp just returns from that function, so without this check
        // the dialog would be built on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<TdlgCliCbteDetArt>();
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture, because it works on the datasets and services
        // the base set up.
        dialog.reset();
        LineDialogHostFixture::TearDown();
    }

    // Runs the dialog as the invoice does: [mode, continue, ART_ID, group
    // filter, DEP_ID, STOCK_OPERACION, ART_DSCR_EDIT, CANT_DEC, MET_CALC_ID, date].
    void run(int mode, int artId, const QString& stockOperacion, const std::function<void(TdlgCliCbteDetArt&)>& act,
             int depId = DepositoCentral)
    {
        drive<TdlgCliCbteDetArt>(
            [&] {
                // The parameters are read by position, so their order has to match the list above.
                // The result is kept in modal for checks made after the dialog has closed.
                modal = dialog->ShowWithParamsNoResult({mode, 0, artId, -1, depId, stockOperacion, false, 2, 1,
                                                        TDateTime::encodeDate(2026, 12, 10)});
            },
            act);
    }
    // Names the checked serials in sorted order, so the expectations do not depend on the order of
    // the dataset.
    QStringList selectedSerials()
    {
        QStringList found;
        TClientDataSet copy;
        // A cloned cursor shares the rows but has its own position, so the scan does not move the
        // record the dialog is on.
        copy.CloneCursor(dialog->Seriales->tbArtSeriales, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            if (copy.FieldByName(u"SELEC"_qs)->AsString() == u"S")
                found.append(copy.FieldByName(u"NRO_SERIE"_qs)->AsString());
        found.sort();
        return found;
    }
    // Reads the quantities in dataset order through a clone, leaving the current movement where it
    // was.
    QList<double> movements()
    {
        QList<double> found;
        TClientDataSet copy;
        copy.CloneCursor(mdc->tbStockMov, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            found.append(copy.FieldByName(u"CANT_MOV"_qs)->AsFloat());
        return found;
    }
    void typeSerial(TdlgCliCbteDetArt& shown, const QString& serial)
    {
        // As the clerk types it, Enter included.
        shown.Seriales->edNroSerie->clear();
        QTest::keyClicks(shown.Seriales->edNroSerie, serial);
        QTest::keyClick(shown.Seriales->edNroSerie, Qt::Key_Return);
    }
    void moreSerialsInStock(const QStringList& serials)
    {
        // One incoming unit per serial number is what makes that serial available to pick in the
        // central deposit.
        for (const QString& serial : serials)
            exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE) VALUES (?, ?, '2026-11-12', 1, ?)"_qs,
                 {Celular, DepositoCentral, serial});
    }

    TFormPtr<TdlgCliCbteDetArt> dialog;
    int modal = -1;
};

// Client 17 is given list 2 and pays 7,800, or 9,438 with 21 %. Client 18 has no list and falls
// back to list 1: 8,500, or 10,285 with tax. An article absent from list 1 still gets that list,
// at a price of 0.
TEST_F(ClientArticleLine, TheClientsOwnListPricesTheArticleElseTheBaseList)
{
    exec(u"INSERT INTO CLI_LST_PRECIOS (CLI_ID, LST_PR_ID, NRO_ORDEN) VALUES (?, 2, 1)"_qs, {ClientWithWholesaleList});
    // Takes the yerba off the base list, for the third case.
    exec(u"DELETE FROM LST_PR_ART WHERE ART_ID = ? AND LST_PR_ID = 1"_qs, {Yerba});
    struct Case
    {
        int client;
        int artId;
        const char* neto;
        const char* final;
        int list;
    };
    for (const Case& c : {Case{ClientWithWholesaleList, Mate, "7800", "9438", 2},
                          Case{ClientWithoutList, Mate, "8500", "10285", 1}, Case{ClientWithoutList, Yerba, "0", "0", 1}}) {
        // The client is set before the dialog opens, since choosing the article is what looks up
        // the price list.
        dialog->SetCliID(c.client);
        run(dmInsert, -1, QString(), [&](TdlgCliCbteDetArt& shown) {
            EXPECT_EQ(shown.windowTitle(), u"Detalle"_qs);
            shown.frmArticulo().SetArtID(c.artId);
            EXPECT_EQ(shown.LstPrID, c.list);
            EXPECT_EQ(amount(mdc->tbCbteDet, "PR_LST_NETO"), money(c.neto));
            EXPECT_EQ(amount(mdc->tbCbteDet, "PR_LST_FINAL"), money(c.final));
            EXPECT_DOUBLE_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 1);
            // Cancel drops the line being inserted, so the next case starts from an empty table.
            shown.acCancel()->Execute();
        });
        EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 0) << "a cancelled new line is gone";
    }
}

// The phone pays VAT and a fixed internal tax on a sale; a purchase tax of
// it is neither listed nor charged. The new line comes priced for one unit.
TEST_F(ClientArticleLine, ANewArticleListsItsSaleTaxesAndComesPriced)
{
    constexpr int Iva105 = 2;
    constexpr int PurchaseProfile = 2;
    // Adds a tax under the purchase profile, so the list below has something to leave out: 1 and 3
    // are expected, 2 is not.
    exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, ?)"_qs, {Celular, Iva105, PurchaseProfile});
    dialog->SetCliID(ClientWithoutList);
    run(dmInsert, -1, QString(), [&](TdlgCliCbteDetArt& shown) {
        shown.frmArticulo().SetArtID(Celular);
        QList<int> taxes;
        for (shown.tbArtImpto->First(); !shown.tbArtImpto->Eof(); shown.tbArtImpto->Next())
            taxes.append(get(shown.tbArtImpto, "IMPTO_ID").toInt());
        EXPECT_EQ(taxes, (QList<int>{1, 3}));
        EXPECT_TRUE(shown.ArtConImptos);
        EXPECT_EQ(shown.tvArtImpto->model()->rowCount(), 2) << "the taxes tab lists them";
        // Net 350,000 plus 75,000 of taxes makes 425,000. With a quantity of one, the line's
        // amount equals its unit price.
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO"), money("350000"));
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_FINAL"), money("425000"));
        EXPECT_EQ(amount(mdc->tbCbteDet, "TOT_IMPTOS"), money("75000"));
        EXPECT_EQ(amount(mdc->tbCbteDet, "IMPORTE"), money("425000"));
        EXPECT_EQ(get(mdc->tbCbteDet, "LST_PR_ID").toInt(), 1);
        EXPECT_EQ(mdc->tbCbteDetImpto->RecordCount(), 2);
        shown.acCancel()->Execute();
    });
}

// A percentage typed and left with Tab reprices the line and shows the unit
// amount it takes off: 10 % of the mate's 8.500 is 850.
TEST_F(ClientArticleLine, APercentageTypedShowsTheAmountItTakesOff)
{
    dialog->SetCliID(ClientWithoutList);
    run(dmInsert, -1, QString(), [&](TdlgCliCbteDetArt& shown) {
        shown.frmArticulo().SetArtID(Mate);
        ASSERT_EQ(amount(mdc->tbCbteDet, "PR_NETO"), money("8500"));
        // Real focus and key presses are used because the repricing runs when the box is left, not
        // when the field changes.
        shown.edPorcDtoRgo->setFocus();
        shown.edPorcDtoRgo->selectAll();
        QTest::keyClicks(shown.edPorcDtoRgo, u"-10"_qs);
        QTest::keyClick(shown.edPorcDtoRgo, Qt::Key_Tab);
        EXPECT_EQ(amount(mdc->tbCbteDet, "PORC_DTO_RGO"), money("-10"));
        // A discount is negative: 8,500 x -10 % = -850, which leaves 7,650.
        EXPECT_EQ(amount(mdc->tbCbteDet, "IMP_DTO_RGO"), money("-850"));
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO_DR"), money("7650"));
        // Looks for the digits alone, so the test does not depend on the box's currency format.
        EXPECT_TRUE(shown.edImpDtoRgo->text().contains(u"850"_qs)) << shown.edImpDtoRgo->text().toStdString();
        shown.acCancel()->Execute();
    });
}

// A new quantity reprices the line with the discount the clerk gave, as a
// percentage or as a unit amount of the mate's 8.500.
TEST_F(ClientArticleLine, ANewQuantityKeepsTheDiscountAsTyped)
{
    struct Case
    {
        const char* box;
        const char* typed;
        const char* amount;
        const char* netAfterDiscount;
    };
    // IMP_DTO_RGO is an amount per unit, so going from 1 to 3 units must not multiply it: it stays
    // at -850 (net 7,650) or -500 (net 8,000).
    for (const Case& c : {Case{"edPorcDtoRgo", "-10", "-850", "7650"}, Case{"edImpDtoRgo", "-500", "-500", "8000"}}) {
        SCOPED_TRACE(c.box);
        dialog->SetCliID(ClientWithoutList);
        run(dmInsert, -1, QString(), [&](TdlgCliCbteDetArt& shown) {
            shown.frmArticulo().SetArtID(Mate);
            // Found by object name so that one body serves both boxes; renaming either box in the
            // form breaks this lookup.
            auto* discount = shown.findChild<TDBCurrencyEdit*>(QString::fromLatin1(c.box));
            ASSERT_NE(discount, nullptr);
            discount->setFocus();
            discount->selectAll();
            QTest::keyClicks(discount, QString::fromLatin1(c.typed));
            QTest::keyClick(discount, Qt::Key_Tab);
            // The quantity is typed after the discount, so its exit rule has to reprice from the
            // discount already in the line.
            shown.edCant->setFocus();
            shown.edCant->selectAll();
            QTest::keyClicks(shown.edCant, u"3"_qs);
            QTest::keyClick(shown.edCant, Qt::Key_Tab);
            EXPECT_DOUBLE_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 3);
            EXPECT_EQ(amount(mdc->tbCbteDet, "IMP_DTO_RGO"), money(c.amount));
            EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO_DR"), money(c.netAfterDiscount));
            shown.acCancel()->Execute();
        });
    }
}

TEST_F(ClientArticleLine, EditingALineWithItsArticleKeepsItsPrices)
{
    exec(u"UPDATE MERCADERIA SET ART_PR_EDIT = 'N' WHERE ART_ID = ?"_qs, {Mate});
    // 123 is far from the mate's list price of 8,500, so a line repriced on opening would show at
    // once.
    addLine(Mate, 2, "123");
    dialog->SetCliID(ClientWithoutList);
    run(dmEdit, Mate, QString(), [&](TdlgCliCbteDetArt& shown) {
        EXPECT_EQ(amount(mdc->tbCbteDet, "PR_NETO"), money("123"));
        EXPECT_FALSE(shown.edPrNeto->isEnabled()) << "the mate's price may not be edited";
        shown.acCancel()->Execute();
    });
}

TEST_F(ClientArticleLine, AStockAtItsMinimumPaintsTheDepositRed)
{
    // The mate has 45 in the central deposit.
    struct Case
    {
        int minimum;
        const char* alert;
    };
    // The alert includes equality: 45 in stock against a minimum of 45 alerts, against 44 it does
    // not. A minimum of 0 raises nothing either.
    for (const Case& c : {Case{45, "S"}, Case{44, "N"}, Case{0, "N"}}) {
        exec(u"UPDATE STOCK SET CANT_MIN = ? WHERE ART_ID = ? AND DEP_ID = ?"_qs, {c.minimum, Mate, DepositoCentral});
        run(dmInsert, -1, QString(), [&](TdlgCliCbteDetArt& shown) {
            shown.frmArticulo().SetArtID(Mate);
            ASSERT_EQ(shown.tbArtDeposito->RecordCount(), 1);
            EXPECT_DOUBLE_EQ(get(shown.tbArtDeposito, "CANT_STK").toDouble(), 45);
            EXPECT_EQ(get(shown.tbArtDeposito, "StkAlert").toString(), QString::fromLatin1(c.alert)) << c.minimum;
            EXPECT_FALSE(shown.Seriales->tsSeriales->TabVisible());
            shown.acCancel()->Execute();
        });
    }
}

TEST_F(ClientArticleLine, MultiSelectNearTheEndOfTheListSelectsWhatIsLeft)
{
    exec(u"UPDATE MERCADERIA SET SERIAL_MULTISELECT = 'S' WHERE ART_ID = ?"_qs, {Celular});
    // Inserted in descending order, so a selection that follows insertion order would not match
    // the one expected.
    moreSerialsInStock({u"A15-0005"_qs, u"A15-0004"_qs});
    run(dmInsert, -1, u"-"_qs, [&](TdlgCliCbteDetArt& shown) {
        shown.frmArticulo().SetArtID(Celular);
        EXPECT_TRUE(shown.Seriales->tsSeriales->TabVisible());
        set(mdc->tbCbteDet, "CANT", 3);
        // With a quantity of 3 the typed serial also selects those after it, but just two remain
        // from A15-0004 on. Two out of three shows the counter in red.
        typeSerial(shown, u"A15-0004"_qs);
        EXPECT_EQ(selectedSerials(), (QStringList{u"A15-0004"_qs, u"A15-0005"_qs}));
        EXPECT_EQ(shown.Seriales->lbCountSerialSelect->text(), u"Total Selecc. : 2"_qs);
        EXPECT_TRUE(shown.Seriales->lbCountSerialSelect->styleSheet().contains(u"red"_qs));
        // Adds two more to the two already checked, making 4 although the quantity is 3; earlier
        // selections are kept.
        typeSerial(shown, u"A15-0001"_qs);
        EXPECT_EQ(selectedSerials().size(), 4);
        // An unknown serial changes nothing in the selection.
        typeSerial(shown, u"NO-EXISTE"_qs);
        EXPECT_EQ(selectedSerials().size(), 4);
        shown.acCancel()->Execute();
    });
}

TEST_F(ClientArticleLine, EachSelectedSerialMovesOneUnitAndTheCountMustMatch)
{
    QString refusal;
    run(dmInsert, -1, u"-"_qs, [&](TdlgCliCbteDetArt& shown) {
        shown.frmArticulo().SetArtID(Celular);
        set(mdc->tbCbteDet, "CANT", 2);
        // The quantity was written straight into the dataset, so the rule that runs on leaving the
        // box has to be called by hand.
        shown.edCantExit();
        typeSerial(shown, u"A15-0001"_qs);
        // pressOk gives back the refusal's text, or an empty string when OK is taken. One serial
        // for two units is refused, and the dialog stays open on the serials page.
        refusal = pressOk(shown);
        EXPECT_EQ(shown.pcDatos->currentWidget(), shown.Seriales->tsSeriales);
        EXPECT_TRUE(shown.isVisible());
        typeSerial(shown, u"A15-0003"_qs);
        EXPECT_TRUE(shown.Seriales->lbCountSerialSelect->styleSheet().contains(u"blue"_qs));
        EXPECT_EQ(pressOk(shown).toStdString(), "");
    });
    EXPECT_EQ(refusal, u"Debe seleccionar un total de 2 Nros. de Serie."_qs);
    EXPECT_EQ(modal, mrOk);
    // Two serials give two movements of -1 rather than one of -2, because a movement carries a
    // single serial number.
    EXPECT_EQ(movements(), (QList<double>{-1, -1}));
    EXPECT_EQ(get(mdc->tbCbteDet, "ART_ID").toInt(), Celular);
}

TEST_F(ClientArticleLine, TheStockOperationSignsTheMovementAndAnEmptyOneWritesNone)
{
    struct Case
    {
        const char* operacion;
        QList<double> moved;
    };
    // For 2 units, "+" writes 2, "-" writes -2 and "X" writes a movement of 0, which differs from
    // the empty operation, where there is no row at all.
    for (const Case& c : {Case{"", {}}, Case{"+", {2}}, Case{"-", {-2}}, Case{"X", {0}}}) {
        // The cases share one fixture, so the previous line is removed first; movements() has to
        // show the current case alone.
        mdc->tbCbteDet->First();
        while (!mdc->tbCbteDet->IsEmpty())
            mdc->tbCbteDet->Delete();
        run(dmInsert, -1, QString::fromLatin1(c.operacion), [&](TdlgCliCbteDetArt& shown) {
            shown.frmArticulo().SetArtID(Mate);
            set(mdc->tbCbteDet, "CANT", 2);
            shown.edCantExit();
            EXPECT_EQ(pressOk(shown).toStdString(), "");
        });
        EXPECT_EQ(movements(), c.moved) << c.operacion;
    }
}

// A computer without a deposit (-1) gives lines and movements DEP_ID -1 and
// shows no deposit's stock; any other negative deposit only marks the line.
TEST_F(ClientArticleLine, ALineWithoutADepositKeepsMinusOneAndOtherMarksTheirAbsoluteValue)
{
    struct Case
    {
        int given;
        int stored;
    };
    // -1 is kept as it is, -2 is stored as 2, and a positive deposit passes through unchanged.
    for (const Case& c : {Case{-1, -1}, Case{-DepositoFilial, DepositoFilial}, Case{DepositoCentral, DepositoCentral}}) {
        mdc->tbCbteDet->First();
        while (!mdc->tbCbteDet->IsEmpty())
            mdc->tbCbteDet->Delete();
        run(
            dmInsert, -1, u"-"_qs,
            [&](TdlgCliCbteDetArt& shown) {
                shown.frmArticulo().SetArtID(Mate);
                if (c.given == -1) {
                    EXPECT_TRUE(shown.tbArtDeposito->IsEmpty()) << "no deposit's stock is shown";
                }
                // With -1 the table is empty and this loop checks nothing, hence the separate
                // check above.
                for (shown.tbArtDeposito->First(); !shown.tbArtDeposito->Eof(); shown.tbArtDeposito->Next())
                    EXPECT_EQ(get(shown.tbArtDeposito, "DEP_ID").toInt(), c.stored) << c.given;
                EXPECT_EQ(pressOk(shown).toStdString(), "");
            },
            c.given);
        EXPECT_EQ(get(mdc->tbCbteDet, "DEP_ID").toInt(), c.stored) << c.given;
        mdc->tbStockMov->First();
        // A single movement is required before its deposit is read, so the field cannot come from
        // another case's row.
        ASSERT_EQ(mdc->tbStockMov->RecordCount(), 1) << c.given;
        EXPECT_EQ(get(mdc->tbStockMov, "DEP_ID").toInt(), c.stored) << c.given;
    }
}

TEST_F(ClientArticleLine, CancellingAnEditedLineLeavesItsMovementsAsTheyWere)
{
    addLine(Celular, 2, "1000");
    // Builds by hand the movement a saved line would have: it is tied to the line by CBTEDET_ID
    // and takes out one serial. The line's quantity is 2, so one serial is not enough for OK.
    mdc->tbStockMov->Append();
    set(mdc->tbStockMov, "ART_ID", Celular);
    set(mdc->tbStockMov, "DEP_ID", DepositoCentral);
    set(mdc->tbStockMov, "CBTEDET_ID", get(mdc->tbCbteDet, "CBTEDET_ID"));
    set(mdc->tbStockMov, "NRO_SERIE", u"A15-0001"_qs);
    set(mdc->tbStockMov, "CANT_MOV", -1.0);
    mdc->tbStockMov->Post();
    run(dmEdit, Celular, u"-"_qs, [&](TdlgCliCbteDetArt& shown) {
        EXPECT_EQ(selectedSerials(), QStringList{u"A15-0001"_qs}) << "the line's serials come checked";
        shown.pcDatos->setCurrentWidget(shown.Seriales->tsSeriales);
        // Swaps the serial for another and presses OK. One selected against a quantity of 2 is
        // refused, and the refusal must not have touched the movements yet.
        shown.Seriales->acSerialUnSelectAll->Execute();
        typeSerial(shown, u"A15-0003"_qs);
        EXPECT_NE(pressOk(shown), QString());
        EXPECT_EQ(movements(), QList<double>{-1});
        shown.acCancel()->Execute();
    });
    EXPECT_EQ(modal, mrCancel);
    mdc->tbStockMov->First();
    // The count shows that nothing was added, and the serial shows that A15-0001 was not replaced
    // by the A15-0003 picked before cancelling.
    ASSERT_EQ(mdc->tbStockMov->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbStockMov, "NRO_SERIE").toString(), u"A15-0001"_qs);
}

} // namespace CliCbteDetArtTests

/*
 * Issues vouchers made of concept lines through their own dialogs and then checks what reached the
 * database. A test opens a dialog for a process, picks a client, adds lines with addConcept and
 * presses OK; the tests that save then read the newest voucher back with saved or a direct query.
 * Dialogs and tests work on the same tables of the shared MDC module, so lines and payment values
 * can be inspected while a dialog is open. The order matters: the notes refuse concepts until a
 * client is set, and changing the client drops the concepts already loaded. The last test also
 * logs in with another group set and annuls a subsidy from its browser.
 */
#include "qntrcli/sales/uCliCbteNF.h"
#include "qntrcli/sales/uCliCbteReintegro.h"
#include "qntrcli/sales/uCliCbteSubsidio.h"

#include "SalesVoucherFixture.h"

#include "common/qnBitsMngr.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/SalesWindowClasses.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "server/CoreSchema.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace CliCbteNFTests {

// The vouchers made of concept lines: the non-fiscal notes, the stamp tax
// and the subsidies, with the demo's administrative-expenses concept.
class ConceptVoucherFixture : public SalesVoucherFixture
{
protected:
    // Handed to SetArtID of the line dialog's article frame, so a concept is picked the same way
    // as an article.
    static constexpr int GastosAdm = 3;

    // A concept line through the concept dialog.
    template <class Dialog>
    void addConcept(Dialog& shown, const char* price, const char* cant = "1")
    {
        // The enabled state is recomputed by hand because it is read on the next line. A failing
        // ASSERT here leaves only addConcept, so the calling test goes on without the line.
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsertCptos->Enabled());
        // Execute blocks while the concept dialog is open. The second argument recognises the
        // window to drive and the third does the clerk's work inside it.
        DriveModal([&] { shown.acInsertCptos->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteDetCptos*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgCbteDetCptos*>(window);
                       line.frmArticulo().SetArtID(GastosAdm);
                       TClientDataSet& lines = *MDC().tbCbteDet;
                       // Quantity and price are written straight to the shared line record, not
                       // typed, so edPrNetoExit is called afterwards to run the handler of the net
                       // price box. The article is chosen before both.
                       lines.FieldByName(u"CANT"_qs)->SetAsCurrency(money(cant));
                       lines.FieldByName(u"PR_NETO"_qs)->SetAsCurrency(money(price));
                       line.edPrNetoExit();
                       line.acOk()->Execute();
                       // A dialog still visible after OK did not accept the line. It is cancelled
                       // so that its modal loop ends and the test reports a failure instead of
                       // hanging.
                       if (line.isVisible()) {
                           // The text of the last message box tells why; the empty check comes
                           // first because last() may not be called on an empty list.
                           ADD_FAILURE() << "the concept was refused: "
                                         << (boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text).toStdString();
                           line.acCancel()->Execute();
                       }
                   });
    }

    // The saved voucher's amount, balance and lines.
    struct Saved
    {
        // Compared with EXPECT_DOUBLE_EQ, which tolerates a few units of rounding in the last
        // place.
        double importe;
        double saldo;
        int lines;
    };
    Saved saved(int cbteID) const
    {
        return {scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteID}).toDouble(),
                scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteID}).toDouble(),
                scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {cbteID}).toInt()};
    }
};

TEST_F(ConceptVoucherFixture, TheMenuOpensTheConceptVouchers)
{
    // The classes are looked up by name, so the registration has to run before the first
    // FindWindowClass, which yields nullptr for a name it does not know.
    RegisterSalesWindowClasses();
    for (const QString& name : {u"TdlgCliCbteNF"_qs, u"TdlgCliCbteSellado"_qs, u"TdlgCliCbteSubsidio"_qs,
                               u"TwndCliCbtesSubsidios"_qs, u"TdlgCliCbteReintegro"_qs})
        EXPECT_NE(FindWindowClass(name), nullptr) << name.toStdString();
}

// Both notes and the stamp tax are saved with their concept lines, owed whole.
TEST_F(ConceptVoucherFixture, TheNonFiscalNotesAndTheStampTaxAreSavedWithTheirConcepts)
{
    for (const int prcID : {18, 19}) {
        SCOPED_TRACE(prcID);
        // Remembered so that ASSERT_GT can prove a new voucher was written; without it a failed
        // save would make the checks read the previous voucher.
        const int before = lastCbteID();
        run<TdlgCliCbteNF>(prcID, [&](OpenVoucher<TdlgCliCbteNF>& shown) {
            shown.UpdateActions();
            EXPECT_FALSE(shown.acInsertCptos->Enabled()) << "a client first";
            shown.frmCliente->SetCliID(shop);
            addConcept(shown, "150", "2");
            addConcept(shown, "25.5");
            // 150 x 2 plus 25.50 x 1 gives 325.50, so the total counts the quantity of each line.
            EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), money("325.50"));
            const QString shownText = pressOk(shown);
            EXPECT_TRUE(shownText.startsWith(u"Confirma la emisión"_qs)) << shownText.toStdString();
        });
        const int note = lastCbteID();
        ASSERT_GT(note, before);
        const Saved row = saved(note);
        EXPECT_DOUBLE_EQ(row.importe, 325.5);
        EXPECT_DOUBLE_EQ(row.saldo, 325.5);
        // Rows are counted, not units: quantities of 2 and 1 still make two lines.
        EXPECT_EQ(row.lines, 2);
    }

    const int before = lastCbteID();
    // Opened step by step instead of through run, because the parameters carry just the insert
    // mode and a 0. The dialog must arrive at process 17 by itself, and finish has to be called
    // explicitly further down.
    auto stamp = CreateUnownedForm<OpenVoucher<TdlgCliCbteSellado>>();
    stamp->openWith(Variant::arrayOf({int(dmInsert), 0}));
    EXPECT_EQ(stamp->PrcID, 17);
    stamp->UpdateActions();
    EXPECT_TRUE(stamp->acInsertCptos->Enabled()) << "even before a client";
    EXPECT_FALSE(stamp->acEditCptos->Enabled()) << "nothing to edit at 0";
    stamp->frmCliente->SetCliID(shop);
    addConcept(*stamp, "80");
    const QString shownText = pressOk(*stamp);
    EXPECT_TRUE(shownText.startsWith(u"Confirma la emisión"_qs)) << shownText.toStdString();
    stamp->finish();
    ASSERT_GT(lastCbteID(), before);
    const Saved row = saved(lastCbteID());
    EXPECT_DOUBLE_EQ(row.importe, 80);
    EXPECT_DOUBLE_EQ(row.saldo, 80);
    EXPECT_EQ(row.lines, 1);
}

// A refund stays owed whole, each line its own amount, until a liquidation pays it.
TEST_F(ConceptVoucherFixture, ARefundOwesEachOfItsConcepts)
{
    constexpr int Refund = 116;
    const int before = lastCbteID();
    run<TdlgCliCbteReintegro>(Refund, [&](OpenVoucher<TdlgCliCbteReintegro>& shown) {
        shown.frmCliente->SetCliID(consumer);
        EXPECT_EQ(pressOk(shown), u"Debe cargar al menos un concepto para generar el comprobante."_qs);
        // Looks through every box recorded so far, which shows that the missing concept is
        // detected before the confirmation and not after it.
        EXPECT_TRUE(std::none_of(boxes.boxes.begin(), boxes.boxes.end(), [](const auto& box) {
            return box.text.startsWith(u"Confirma la emisión"_qs);
        })) << "refused before the issue is put to the clerk";
        addConcept(shown, "100");
        addConcept(shown, "50");
        shown.edNroRef->setFocus();
        QTest::keyClicks(shown.edNroRef, u"EXP-77"_qs);
        // The focus-out event is sent directly, so the reference is taken into the record without
        // depending on another widget or on window activation. The NRO_CBTE check at the end
        // relies on it.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(shown.edNroRef, &left);
        // Saved, then printed by its book (this fixture has no report module to print with).
        pressOk(shown);
    });
    const int refund = lastCbteID();
    ASSERT_GT(refund, before);
    const Saved row = saved(refund);
    EXPECT_DOUBLE_EQ(row.importe, 150);
    EXPECT_DOUBLE_EQ(row.saldo, 150);
    EXPECT_EQ(row.lines, 2);
    // Counts the lines whose balance equals their own amount. Both must match, 100 and 50, so a
    // balance kept just on the voucher's header would fail.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO = IMPORTE"_qs, {refund}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT NRO_CBTE FROM CBTES WHERE CBTE_ID = ?"_qs, {refund}).toString(), u"EXP-77"_qs);
}

TEST_F(ConceptVoucherFixture, ANewClientDiscardsTheNotesConcepts)
{
    run<TdlgCliCbteNF>(18, [&](OpenVoucher<TdlgCliCbteNF>& shown) {
        shown.frmCliente->SetCliID(shop);
        addConcept(shown, "100");
        ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        // The second client empties the lines at once, with no answer prepared for a question.
        shown.frmCliente->SetCliID(consumer);
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
        EXPECT_TRUE(shown.DataSet()->FieldByName(u"CONV_CLI_ID"_qs)->IsNull()) << "the client has no agreement";
    });
}

// Paid at once, the subsidy's values must add up to its concepts; nothing is
// sent before its refusals.
TEST_F(ConceptVoucherFixture, ASubsidyIsRefusedWithoutConceptsOrWithValuesThatDoNotAddUp)
{
    const int before = lastCbteID();
    run<TdlgCliCbteSubsidio>(77, [&](OpenVoucher<TdlgCliCbteSubsidio>& shown) {
        shown.frmCliente->SetCliID(consumer);
        chooseCondVta(shown, 1);
        EXPECT_EQ(pressOk(shown), u"Debe cargar al menos un concepto para generar el comprobante."_qs);
        addConcept(shown, "499.99");
        ASSERT_TRUE(shown.FEfvoEnabled);
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsEfvo->Enabled());
        // The cash is taken while the concepts come to 499.99. The 0.01 added afterwards raises
        // them to 500 and leaves the value as it was, so a difference of a single cent must
        // already be refused.
        shown.acInsEfvo->Execute();
        ASSERT_EQ(MDC().tbFPValores->RecordCount(), 1);
        addConcept(shown, "0.01");
        ASSERT_EQ(shown.GetTotalCptos(), money("500"));
        ASSERT_EQ(shown.GetFPValoresTotal(), money("499.99"));
        EXPECT_EQ(pressOk(shown), u"El importe total de conceptos no coincide con la suma de los valores cargados."_qs);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 2) << "the voucher keeps its lines";

        chooseCondVta(shown, 2);
        EXPECT_TRUE(shown.frmValores->ReadOnly()) << "on current account it takes no values";
    });
    // Neither the attempt without concepts nor the one with unequal values may have written a
    // voucher.
    EXPECT_EQ(lastCbteID(), before);
}

// A subsidy saved from the browser's list is annulled from it.
TEST_F(ConceptVoucherFixture, ASubsidyIsListedAndAnnulledFromTheBrowser)
{
    // The annulling group, as its login gives it.
    exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 8})});
    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
    ::UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
    // The session keeps its own group set beside the stored one, so group 8 is activated here as
    // well as in the user's row.
    ActivateBit(8, ::UserSession().Grupos);
    // The data modules must take over the session just opened. The same call is repeated below
    // once two more modules exist.
    md->SetSessionOnModules();
    run<TdlgCliCbteSubsidio>(77, [&](OpenVoucher<TdlgCliCbteSubsidio>& shown) {
        shown.frmCliente->SetCliID(consumer);
        chooseCondVta(shown, 1);
        addConcept(shown, "500");
        shown.acInsEfvo->Execute();
        const QString shownText = pressOk(shown);
        // Two outcomes count as a good save: no message, or the one about the report module, which
        // concerns printing and not the voucher.
        EXPECT_TRUE(shownText.isEmpty() || shownText == u"El módulo de datos TMDR no está disponible."_qs)
            << shownText.toStdString();
    });
    const int subsidy = lastCbteID();
    ASSERT_EQ(scalar(u"SELECT d.CBTETIPO_ID FROM CBTE_DEF d JOIN CBTES c ON c.CBTEDEF_ID = d.CBTEDEF_ID "
                     "WHERE c.CBTE_ID = ?"_qs,
                     {subsidy})
                  .toInt(),
              23);
    // The cash covers the 500 in full, so nothing stays owed, unlike the notes and the refund.
    EXPECT_DOUBLE_EQ(saved(subsidy).saldo, 0);

    // Declared before the browser, so they are destroyed after it and outlive the window that
    // queries through them.
    std::unique_ptr<TMDQ> mdq(CreateDataModule<TMDQ>(nullptr));
    std::unique_ptr<TMDN> mdn(CreateDataModule<TMDN>(nullptr));
    md->SetSessionOnModules();
    auto browser = CreateUnownedForm<TwndCliCbtesSubsidios>();
    browser->show();
    EXPECT_EQ(browser->windowTitle(), u"Consulta de subsidios"_qs);
    // Both date boxes are emptied so that the dates in them do not narrow the listing.
    browser->edDesde->clear();
    browser->edHasta->clear();
    browser->acConsultar->Execute();
    TClientDataSet& list = *browser->tbCbtes();
    ASSERT_EQ(list.RecordCount(), 1) << "only the subsidy";
    EXPECT_EQ(list.FieldByName(u"CBTE_ID"_qs)->AsInteger(), subsidy);
    // Answers the question the annulment asks; the recorder replies in place of a real box.
    boxes.answers = {mrYes};
    browser->UpdateActions();
    ASSERT_TRUE(browser->acCbteAnular->Enabled());
    // A window the annulment opens instead of annulling fails the test.
    QTimer watch;
    // The timer fires inside the nested loop of a modal window, the one place where code can still
    // run while Execute blocks. Closing the window lets Execute return, so the test fails with the
    // window's text instead of hanging.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            QString text;
            for (const QTextEdit* shownText : modal->findChildren<QTextEdit*>())
                text += shownText->toPlainText();
            // QPlainTextEdit does not derive from QTextEdit, so each kind needs its own search.
            for (const QPlainTextEdit* shownText : modal->findChildren<QPlainTextEdit*>())
                text += shownText->toPlainText();
            ADD_FAILURE() << "unexpected window " << modal->metaObject()->className() << ": " << text.toStdString();
            modal->close();
        }
    });
    watch.start(50);
    browser->acCbteAnular->Execute();
    watch.stop();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {subsidy}).toInt(), 0);
    // No new query was made by the test, so the annulment itself has to refresh the list.
    EXPECT_TRUE(list.IsEmpty()) << "annulled subsidies are left out";
    browser->chkAnulados->setChecked(true);
    browser->acConsultar->Execute();
    EXPECT_EQ(list.RecordCount(), 1);
    browser->close();
}

} // namespace CliCbteNFTests

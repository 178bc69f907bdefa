/*
 * Drives the dialog that issues a MiPyME debit note and checks both its widgets and the rows left
 * in the database. SetUp inserts two credit invoices for the shop, and the tests make the note
 * refer to them. A client has to be set before concepts or a related voucher can be added, and
 * concepts go in through a modal line dialog. The dialogs work on datasets of the shared MDC
 * module, so the tests read those datasets to see what a dialog did. Saving goes through pressOk,
 * whose returned text is the refusal.
 */
#include "qntrcli/sales/uCliCbteFCE.h"

#include "SalesVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/SalesWindowClasses.h"
#include "qntrcli/sales/uCliCbteDetCptos.h"
#include "qntrcli/vouchers/uSelectCbtes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CliCbteFCETests {

constexpr int FCEProcess = 144;
// The voucher definition of the invoices referred to. The saved note itself is stored under
// definition 108.
constexpr int CreditInvoice = 107;

// The MiPyME debit note of the demo, with two credit invoices of the shop
// on the demo's credit-invoice book to refer to, and the untaxed
// financing-interest concept.
class CliCbteFCETest : public SalesVoucherFixture
{
protected:
    void SetUp() override
    {
        SalesVoucherFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this one has to stop
        // by itself before it queries anything.
        if (HasFatalFailure())
            return;
        client = shop;
        interest = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'INTFIN'"_qs).toInt();
        // MIN over no rows gives one NULL row, so a demo without such a book is caught by the
        // assertion below.
        const QVariant book = scalar(u"SELECT MIN(TAL_ID) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {CreditInvoice});
        ASSERT_FALSE(book.isNull());
        // The two invoices differ only in their number, which is what later tells 77 from 76.
        for (const int number : {76, 77})
            exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                 "CBTE_LETRA, TAL_ID, IMPORTE, SALDO, USR_ID) VALUES (?, 1, 1, ?, '2026-11-25', 5, ?, 'B', ?, 500, "
                 "500, ?)"_qs,
                 {CreditInvoice, client, number, book, ::UserSession().UsrID});
        // Relies on the two inserts above getting consecutive ids, 76 first. An insert added
        // between or after them would shift both members.
        demoInvoice = lastCbteID() - 1;
        otherInvoice = lastCbteID();
    }

    void addConcept(TdlgCliCbteFCE& shown, const char* price)
    {
        // Brings the actions up to date by hand, so that Enabled reflects the client just set.
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsertCptos->Enabled());
        DriveModal([&] { shown.acInsertCptos->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCliCbteDetCptos*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgCliCbteDetCptos*>(window);
                       line.frmArticulo().SetArtID(interest);
                       // The price is written straight to the field, so the exit handler of the
                       // price edit has to be called by hand to act on it.
                       MDC().tbCbteDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(money(price));
                       line.edPrNetoExit();
                       line.acOk()->Execute();
                       // A line that OK refused stays open. Cancelling it lets the modal call
                       // return, and the test then notices the amount that was not added.
                       if (line.isVisible())
                           line.acCancel()->Execute();
                   });
    }

    // Walks the list from its first row and leaves the cursor at the end, so a caller that needs a
    // certain row must locate it afterwards.
    static QList<int> keys(TClientDataSet& list, const char* field)
    {
        QList<int> found;
        for (list.First(); !list.Eof(); list.Next())
            found.append(list.FieldByName(QString::fromLatin1(field))->AsInteger());
        return found;
    }

    int client = 0;
    int interest = 0;
    int demoInvoice = 0; // the first of the two
    int otherInvoice = 0;
};

TEST_F(CliCbteFCETest, TheMenuOpensTheNote)
{
    RegisterSalesWindowClasses();
    EXPECT_NE(FindWindowClass(u"TdlgCliCbteFCE"_qs), nullptr);
}

// A new note falls due a month after its issue; its concept and voucher
// actions wait for a client; the picker offers the client's credit invoices
// and a second pick replaces the first in both lists, shown on the footer's
// page of the related voucher.
TEST_F(CliCbteFCETest, TheNoteRefersToTheLastVoucherPicked)
{
    ::UserSession().WorkDate = date(2026, 1, 31);
    run<TdlgCliCbteFCE>(FCEProcess, [&](OpenVoucher<TdlgCliCbteFCE>& shown) {
        QStringList pages;
        // Hidden tabs are left out, so the expected captions are those a clerk sees.
        for (TTabSheet* page : shown.pcCbteFooter()->Pages())
            if (page->TabVisible())
                pages << page->Caption();
        EXPECT_EQ(pages, (QStringList{u"&1. Nota"_qs, u"&2. Comprobante relacionado"_qs}));
        EXPECT_TRUE(shown.tvCbteRel->isVisible());
        TFBClientDataSet& cbte = *shown.DataSet();
        // February 2026 has 28 days, so one month after 31 January is cut back to the 28th.
        EXPECT_EQ(cbte.FieldByName(u"FEC_VENC"_qs)->AsDateTime(), date(2026, 2, 28));
        EXPECT_TRUE(shown.edFecVencimiento->isEnabled());
        shown.UpdateActions();
        EXPECT_FALSE(shown.acInsertCptos->Enabled());
        EXPECT_FALSE(shown.acInsertCbte->Enabled());
        shown.frmCliente->SetCliID(client);
        shown.UpdateActions();
        EXPECT_TRUE(shown.acInsertCptos->Enabled());
        ASSERT_TRUE(shown.acInsertCbte->Enabled());

        QList<int> offered;
        DriveModal([&] { shown.acInsertCbte->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgSelectCbtes*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& picker = *qobject_cast<TdlgSelectCbtes*>(window);
                       offered = keys(*picker.tbCbtes, "CBTE_ID");
                       // Collecting the keys left the cursor at the end. Enter takes the current
                       // row, so the wanted invoice is located first.
                       ASSERT_TRUE(picker.tbCbtes->Locate(u"CBTE_ID"_qs, demoInvoice));
                       picker.grdBrowser()->setFocus();
                       QTest::keyClick(picker.grdBrowser(), Qt::Key_Return);
                   });
        EXPECT_TRUE(offered.contains(demoInvoice));
        EXPECT_TRUE(offered.contains(otherInvoice));
        EXPECT_EQ(shown.CbteRelID, demoInvoice);
        // The second pick skips the picker and sets the voucher directly. Each list must then hold
        // one key, which shows that the first pick was replaced and not joined.
        shown.SetCbteRel(otherInvoice);
        EXPECT_EQ(keys(*MDC().tbCbteDetCbteRel, "CBTE_ID"), QList<int>{otherInvoice});
        EXPECT_EQ(keys(*MDC().tbCbteCbte, "CBTE_REL_ID"), QList<int>{otherInvoice});
        EXPECT_EQ(MDC().tbCbteDetCbteRel->FieldByName(u"CBTE_NRO"_qs)->AsInteger(), 77);
        EXPECT_EQ(shown.tvCbteRel->DataController()->rowCount(), 1);
    });
}

// Refused without a concept, then without a related voucher; saved, the
// note is owed whole from its issue date, refers to its voucher and is
// authorised on its electronic book.
TEST_F(CliCbteFCETest, ANoteWantsConceptsAndItsVoucherAndIsAuthorisedWhenSaved)
{
    // The id to compare with: unchanged after the refusals, greater once the note is saved.
    const int before = lastCbteID();
    run<TdlgCliCbteFCE>(FCEProcess, [&](OpenVoucher<TdlgCliCbteFCE>& shown) {
        shown.frmCliente->SetCliID(client);
        chooseCondVta(shown, 2);
        EXPECT_EQ(pressOk(shown), u"Debe cargar al menos un concepto para generar el comprobante."_qs);
        addConcept(shown, "75.25");
        addConcept(shown, "24.75");
        // 75.25 + 24.75 = 100, which the edit shows with the currency sign and a decimal comma.
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), money("100"));
        EXPECT_EQ(shown.edImporte->text(), u"$ 100,00"_qs);
        // With concepts loaded the first check passes, and the next one asks for the related
        // voucher.
        EXPECT_EQ(pressOk(shown), u"Debe cargar un comprobante relacionado."_qs);
        EXPECT_EQ(lastCbteID(), before);
        shown.SetCbteRel(demoInvoice);
        const QString shownText = pressOk(shown);
        // Printing after the save wants the report module, which this suite does not start.
        EXPECT_TRUE(shownText.isEmpty() || shownText == u"El módulo de datos TMDR no está disponible."_qs)
            << shownText.toStdString();
    });
    const int note = lastCbteID();
    ASSERT_GT(note, before);
    // The note has its own definition, 108, and does not take over the 107 of the invoice it
    // refers to.
    EXPECT_EQ(scalar(u"SELECT CBTEDEF_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toInt(), 108);
    EXPECT_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toDouble(), 100.0);
    EXPECT_EQ(scalar(u"SELECT FEC_IMPUT FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toString(),
              scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toString());
    EXPECT_EQ(scalar(u"SELECT CBTE_REL_ID FROM CBTE_CBTE WHERE CBTE_ID = ?"_qs, {note}).toInt(), demoInvoice);
    // A stored CAE shows that the authorisation took place as part of the save.
    EXPECT_FALSE(scalar(u"SELECT CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).isNull());
}

} // namespace CliCbteFCETests

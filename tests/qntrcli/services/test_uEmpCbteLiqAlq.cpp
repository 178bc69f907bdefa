/*
 * Drives the rental liquidations' window against a test server: listing, layout, refusals,
 * editing, annulment and invoicing. Each test first stores liquidations through the base fixture,
 * then opens the window, puts the list's cursor on one of them and triggers an action. Results are
 * read back from three sides: the recorded message boxes, the window's own datasets and controls,
 * and the database. The cursor, the queued answers and the recorded boxes are shared state, so
 * most checks depend on what was selected, queued or cleared just before. The last test is one
 * long chain in which each stage uses the invoices saved by the earlier ones.
 */
#include "RentInvoicingFixture.h"
#include "ClerkViewChecks.h"

#include "common/Conversions.h"
#include "common/qnBitsMngr.h"
#include "common/FormatStrings.h"
#include "midas/Field.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/files/FilesServices.h"
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"
#include "qntrcli/fiscal/uCliCbteCAESendPDF.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/services/uEmpCbteLiqAlq.h"
#include "qntrcli/services/uEmpCbteLiqAlqEdit.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uEmpCbteLiqViews.h"
#include "server/CoreSchema.h"
#include "server/reports/MailOutbox.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace EmpCbteLiqAlqTests {

// The rental liquidations' window from the menu, on the server's today, with
// last month's liquidations: the rent invoices' books print the demo invoice
// template, their clients have an e-mail, PDFs and mail go to temporary
// folders.
class EmpCbteLiqAlqTest : public RentInvoicingFixture
{
protected:
    void SetUp() override
    {
        RentInvoicingFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the set-up would go on against a fixture that is half built.
        if (HasFatalFailure())
            return;
        RegisterFilesServices();
        MailOutbox::SetFolder(outbox.path());
        // The configured folder is kept before it is replaced, because ConfigInfo() hands out an
        // object that outlives the test; TearDown puts the old value back.
        savedPdf = ConfigInfo().PDF;
        ConfigInfo().PDF = pdfRoot.filePath(u"PDF"_qs) + u'/';
        // Being an INSERT from a SELECT, this adds a row for each match and none when 'PC' has no
        // book for the point of sale. The machine name is the same one the tests below pass to the
        // login.
        exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID) "
             "SELECT 58, a.PC_USR_TAL_ID, 1, 4, 1, 1 FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID "
             "JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID WHERE p.PC_NOMBRE = 'PC' AND t.PTO_VTA = ?"_qs,
             {PointOfSale});
        for (int index : {0, 1}) {
            const int person = scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client(index)}).toInt();
            // Addresses already stored for the person go first, leaving one default address per
            // client. The count of mail files in the last test, two for two invoices, rests on
            // that.
            exec(u"DELETE FROM PER_MAIL WHERE PER_ID = ?"_qs, {person});
            exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) VALUES (?, ?, 'S')"_qs,
                 {person, u"inquilino%1@correo.example"_qs.arg(index)});
        }
        today = md->FetchServerDate();
        // Going to day 1 before stepping back keeps the month right at both ends: 31 March becomes
        // 1 March and then 1 February, and any day in January gives 1 December of the year before.
        const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
        period = TDateTime::encodeDate(lastMonth.year(), lastMonth.month(), 1);
        mainForm = CreateTestMainForm();
        RegisterServicesMenuActions();
    }
    void TearDown() override
    {
        // The child window closes while its main form still exists. The form is destroyed next,
        // and then the application's pointer to it is cleared so that it doesn't dangle into the
        // next test.
        if (window)
            window->close();
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        MailOutbox::SetFolder(QString());
        ConfigInfo().PDF = savedPdf;
        RentInvoicingFixture::TearDown();
    }

    // State 12 is a final liquidation and 11 a draft, so a test that names no state gets one that
    // can be invoiced. The period goes in as text for the first day of last month, worked out in
    // SetUp.
    int lastMonthSettlement(const QList<Line>& lines, int state = 12)
    {
        return settlement(lines, state, FormatDateTime(u"yyyy-mm-dd"_qs, period));
    }

    void open()
    {
        ASSERT_NE(FindWindowClass(u"TwndEmpCbteLiqAlq"_qs), nullptr);
        window = ShowMDIChild<TwndEmpCbteLiqAlq>();
        ASSERT_NE(window, nullptr);
        // Both date boxes are emptied before the query, so that last month's liquidations are
        // listed whatever dates the window starts with.
        window->edFecDesde->clear();
        window->edFecHasta->clear();
        run(window->acConsultar);
    }
    void run(TAction* action)
    {
        // Enabled states depend on the current row, the boxes and the visible page. They are
        // worked out again here, because a test may have changed any of these since the last
        // update and a resting action would ignore the trigger.
        window->UpdateActions();
        action->trigger();
    }
    void select(int settlementId)
    {
        // Moves the list's cursor, and the window's actions then work on that row. A missing id
        // fails here instead of leaving the action to run on another liquidation.
        ASSERT_TRUE(window->tbCbtesLiq->Locate(u"CBTE_ID"_qs, settlementId));
    }
    // last() may not be called on an empty list, so having no box yet gives an empty text, which
    // fails a comparison instead of crashing the test.
    QString lastBox() const { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text; }

    // Both folders are deleted with the fixture object, and googletest builds a new one per test,
    // so files counted in one test can't come from another.
    QTemporaryDir outbox;
    QTemporaryDir pdfRoot;
    QString savedPdf;
    TDateTime today;
    TDateTime period;
    TFormPtr<TForm> mainForm;
    // Not owned here. Null means there is nothing to close, so a test that closes the window
    // itself must also reset this pointer, or TearDown would use it again.
    TwndEmpCbteLiqAlq* window = nullptr;
};

// Enter in the search box lists rental liquidations only, not every voucher.
TEST_F(EmpCbteLiqAlqTest, TheSearchBoxListsOnlyRentalLiquidations)
{
    const int mine = lastMonthSettlement({{rental(0), client(0), rent, "100.00"}});
    // Shown directly and not through open(), so that the listing checked below comes from Enter in
    // the search box and not from the query action.
    window = ShowMDIChild<TwndEmpCbteLiqAlq>();
    ASSERT_NE(window, nullptr);
    const int definition = scalar(u"SELECT CBTEDEF_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {mine}).toInt();
    window->edSearch()->setFocus();
    window->edSearch()->setText(QString());
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    TFBClientDataSet& listed = *window->tbCbtesLiq;
    // Finding the known liquidation first proves the list has rows; on an empty list the loop
    // below would pass without checking anything.
    ASSERT_TRUE(listed.Locate(u"CBTE_ID"_qs, mine));
    for (listed.First(); !listed.Eof(); listed.Next())
        EXPECT_EQ(listed.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger(), definition)
            << listed.FieldByName(u"CBTE_ID"_qs)->AsInteger();

    // The box searches the list's columns: by number, this one.
    QStringList fields;
    // The captions are gathered in the box's own order, so a position in this list is also the
    // index to select in the box.
    for (int index = 0; index < window->cbSearch()->count(); ++index)
        fields << window->cbSearch()->itemText(index);
    for (const QString& column : {u"Número"_qs, u"Razón Social"_qs, u"Comprobante"_qs})
        EXPECT_TRUE(fields.contains(column)) << fields.join(u" | "_qs).toStdString();
    window->cbSearch()->setCurrentIndex(int(fields.indexOf(u"Número"_qs)));
    window->edSearch()->setText(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {mine}).toString());
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    EXPECT_TRUE(listed.Locate(u"CBTE_ID"_qs, mine));
}

// On a 1366x768 screen the invoicing panel's boxes show their texts whole:
// the definition's name, the rate and the point of sale.
TEST_F(EmpCbteLiqAlqTest, TheInvoicingBoxesShowWhole)
{
    lastMonthSettlement({{rental(0), client(0), rent, "100.00"}});
    mainForm->resize(1366, 740);
    open();
    window->showMaximized();
    // Maximizing is carried out through posted events. They have to be handled before the boxes
    // have the widths they are measured by.
    QApplication::processEvents();
    ASSERT_FALSE(window->cbCbteDef->currentText().isEmpty());
    for (QComboBox* box : std::initializer_list<QComboBox*>{window->cbCbteDef, window->cbTasaPunit, window->cbPtoVta})
        EXPECT_TRUE(ShowsItsTextWhole(*box)) << box->objectName().toStdString() << ": " << box->currentText().toStdString()
                                             << " in " << box->width();
}

// "Generar" refuses in its order, each time before any question: a draft;
// no definition; no point of sale (the action itself rests); a due date
// already past, the default of last month's end; nothing left to invoice.
TEST_F(EmpCbteLiqAlqTest, InvoicingIsRefusedInTheChecksOrder)
{
    // The three differ in one respect each: a state of 11, a rent that can be invoiced, and a rent
    // of 0.00, which leaves nothing pending.
    const int draft = lastMonthSettlement({{rental(0), client(0), rent, "100.00"}}, 11);
    const int final = lastMonthSettlement({{rental(0), client(0), rent, "100.00"}});
    const int nothing = lastMonthSettlement({{rental(1), client(1), rent, "0.00"}});
    open();
    EXPECT_EQ(window->windowTitle(), u"Liquidación de alquileres"_qs);
    ASSERT_EQ(window->tbCbtesLiq->RecordCount(), 3) << boxTexts().join(u'\n').toStdString();
    ASSERT_EQ(window->cbPtoVta->currentText(), u"84"_qs) << "the one point of sale is chosen";
    // Kept because the first step empties this box and the third has to put the same definition
    // back.
    const Variant definition = window->cbCbteDef->EditValue();
    ASSERT_FALSE(definition.isEmptyOrNull());
    const QString warning = u"Advertencia: la fecha de primer vencimiento es menor que la fecha actual."_qs;

    // Each step mends the previous refusal; the next check speaks.
    const struct
    {
        const char* step;
        std::function<void()> setUp;
        QString refusal;
        TMsgDlgType type = TMsgDlgType::mtInformation;
    } steps[] = {
        {"a draft",
         [&] {
             // The definition is taken away already in this step. Two checks would now refuse, and
             // the answer about the draft shows that the state is looked at before the definition.
             window->cbCbteDef->SetEditValue(Variant());
             select(draft);
         },
         u"Solo puede facturar liquidaciones en estado Definitivo."_qs, TMsgDlgType::mtWarning},
        {"no definition", [&] { select(final); }, u"Antes debe seleccionar el comprobante a generar."_qs},
        {"no point of sale",
         [&] {
             window->cbCbteDef->SetEditValue(definition);
             // Index -1 leaves no point of sale chosen, which also disables the action; the loop
             // below then has to take its other branch.
             window->cbPtoVta->setCurrentIndex(-1);
         },
         u"Antes debe seleccionar el punto de venta."_qs},
        {"a past due date",
         [&] {
             window->cbPtoVta->setCurrentIndex(0);
             // No step has touched the due date so far, so this is the window's own default: for a
             // period of February, the 28th or 29th. As the period is the month before today's,
             // that day is past.
             EXPECT_EQ(window->edFecVenc->text(),
                       DateToStr(TDateTime::encodeDate(period.year(), period.month(),
                                                       QDate(period.year(), period.month(), 1).daysInMonth())));
             EXPECT_EQ(window->lbFecVenc->toolTip(), warning);
         },
         u"La fecha de vencimiento no puede ser menor a la fecha actual."_qs},
        {"nothing to invoice",
         [&] {
             select(nothing);
             // A due date equal to today is accepted, so the check refuses earlier days alone and
             // the pending rents are the one thing left to object to.
             window->edFecVenc->setText(DateToStr(today));
             EXPECT_TRUE(window->lbFecVenc->toolTip().isEmpty()) << "today is no past date";
         },
         u"La Liquidación seleccionada no presenta alquileres pendientes de facturar."_qs},
    };
    // The steps share one window and build on each other, so their order matters. Boxes are
    // cleared before each, which makes the count of one below mean a refusal with no question
    // before it.
    for (const auto& step : steps) {
        boxes.boxes.clear();
        step.setUp();
        window->UpdateActions();
        // Without a point of sale "Generar" rests; the check still stands behind it.
        EXPECT_EQ(window->acFacturar->isEnabled(), window->cbPtoVta->currentIndex() >= 0) << step.step;
        if (window->acFacturar->isEnabled())
            window->acFacturar->trigger();
        else
            window->acFacturarExecute();
        ASSERT_EQ(boxes.boxes.size(), 1) << step.step;
        EXPECT_EQ(boxes.boxes[0].text, step.refusal) << step.step;
        EXPECT_EQ(boxes.boxes[0].type, step.type) << step.step;
    }
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_REL_ID IN (?, ?, ?)"_qs, {draft, final, nothing}), 0);
}

// Only a draft opens for correction, a final one silently not; a clerk
// outside the annulment group finds "Anular Liquidación" resting, one of it
// annuls after the question.
TEST_F(EmpCbteLiqAlqTest, ADraftIsEditedAndAnnulledFromTheList)
{
    const int draft = lastMonthSettlement({{rental(0), client(0), rent, "100.00"}}, 11);
    const int final = lastMonthSettlement({{rental(1), client(1), rent, "100.00"}});
    open();
    select(final);
    window->UpdateActions();
    window->acEdit()->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    select(draft);
    // The first function blocks while the dialog is open and the second works on that dialog, so
    // the second must close it or the call would not return.
    driveModal<TdlgEmpCbteLiqAlqEdit>([&] { run(window->acEdit()); }, [](TdlgEmpCbteLiqAlqEdit& edit) {
        EXPECT_EQ(edit.CbteID, edit.DataSet()->FieldByName(u"CBTE_ID"_qs)->AsInteger());
        edit.reject();
    });
    window->UpdateActions();
    // The cursor is still on the draft, so it is the clerk's groups, not the liquidation's state,
    // that keep the action resting.
    EXPECT_FALSE(window->acCbteAnular->isEnabled());
    // The window is closed before the new login and opened again after it, so that it starts under
    // the new session and groups.
    window->close();
    window = nullptr;

    exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 8})});
    ::UserSession().SID =
        md->CallLogin(u"admin"_qs, AdminPassword, Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs}))[0]
            .toString();
    // Just the session id is taken from the login's answer, so the client's own set of groups gets
    // the new bit by hand.
    ActivateBit(8, ::UserSession().Grupos);
    md->SetSessionOnModules();
    open();
    select(draft);
    // Composed before the action runs, while the cursor is still on the draft and its description
    // can be read.
    const QString question =
        u"¿ Anula el comprobante: %1 ?"_qs.arg(window->tbCbtesLiq->FieldByName(u"CbteDscrNro"_qs)->AsString());
    run(window->acCbteAnular);
    EXPECT_TRUE(boxTexts().contains(question)) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(count(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {draft}), 0);
}

// A final liquidation invoiced from the window after its question, its
// viewer naming each rent's invoice and keeping the run's log; its invoices
// listed on the second page, turned into PDFs and mailed, and one reverted
// electronically.
TEST_F(EmpCbteLiqAlqTest, AFinalLiquidationIsInvoicedAndItsInvoicesGoOut)
{
    // Two rents for two clients give two invoices, and the counts of progress, PDFs and mails
    // below all follow from that.
    const int id = lastMonthSettlement({{rental(0), client(0), rent, "100.00"}, {rental(1), client(1), rent, "200.00"}});
    // A clerk of the annulment group, who may revert.
    exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 8})});
    ::UserSession().SID =
        md->CallLogin(u"admin"_qs, AdminPassword, Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs}))[0]
            .toString();
    md->SetSessionOnModules();
    open();
    select(id);
    // The default due date, last month's end, would be refused as past, so today is set before
    // invoicing.
    window->edFecVenc->setText(DateToStr(today));
    const QString rate = window->cbTasaPunit->currentText();
    ASSERT_FALSE(rate.isEmpty()) << "the process's default rate is chosen";
    const QString number = window->tbCbtesLiq->FieldByName(u"CbteDscrNro"_qs)->AsString();
    const QString question =
        u"El proceso de facturación se realizará según la siguiente configuración:\r\r\n- Liquidación a procesar: %1 "
        "(%2)\r\r\n- Punto de Venta: 84\r\r\n- Fec. Venc. Comprobantes: %3\r\r\n- Tasa de Punitorios: %4\r\r\n\r\r\n"
        "¿CONFIRMA?"_qs.arg(number, FormatDateTime(u"mmmm \"de\" yyyy"_qs, period).toUpper(), DateToStr(today), rate);

    // The queued No serves the first run. The second run finds nothing queued and goes ahead, so
    // the same question is tested both ways.
    boxes.answers = {mrNo};
    run(window->acFacturar);
    EXPECT_EQ(lastBox(), question);
    EXPECT_TRUE(invoices(id).isEmpty());

    run(window->acFacturar);
    const QString definition =
        scalar(u"SELECT CBTE_DSCR FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {RentInvoice}).toString().toUpper();
    EXPECT_EQ(lastBox(), u"Se procesaron 2 alquileres para generar comprobante/s [%1].\r\nConsulte el log del proceso "
                         "para más información."_qs.arg(definition));
    const QList<int> saved = invoices(id);
    ASSERT_EQ(saved.size(), 2) << log(id).toStdString();
    // The maximum still tells how many rents were processed, while the value is back at 0 and both
    // panels are usable again once the run has ended.
    EXPECT_EQ(window->pbFacturar->maximum(), 2);
    EXPECT_EQ(window->pbFacturar->value(), 0);
    EXPECT_TRUE(window->pnlFacturar->isEnabled());
    EXPECT_TRUE(window->pnlSearch()->isEnabled());
    EXPECT_EQ(scalar(u"SELECT PUNIT_TASA_PORC FROM CBTES WHERE CBTE_ID = ?"_qs, {saved[0]}).toDouble(), 48.0);
    EXPECT_EQ(scalar(u"SELECT FEC_VENC FROM CBTES WHERE CBTE_ID = ?"_qs, {saved[0]}).toString(),
              FormatDateTime(u"yyyy-mm-dd"_qs, today));

    // The liquidation's viewer names each rent's invoice and keeps the run's log.
    RegisterEmpCbteLiqViews();
    driveModal<TdlgEmpCbteLiqAlqView>([&] { OpenCbteView(u"TdlgEmpCbteLiqAlqView"_qs, id); },
                                      [&](TdlgEmpCbteLiqAlqView& viewer) {
                                          EXPECT_EQ(viewer.edPeriodo->text(),
                                                    FormatDateTime(u"mmmm \"de\" yyyy"_qs, period));
                                          TFBClientDataSet& units = *viewer.tbCbteLiqAlq;
                                          QStringList invoiced;
                                          for (units.First(); !units.Eof(); units.Next())
                                              invoiced.append(units.FieldByName(u"CBTE_FACT_ID"_qs)->AsString());
                                          // Compared in order and not just as a set: the first
                                          // unit must carry the first saved invoice and the second
                                          // unit the second.
                                          EXPECT_EQ(invoiced, (QStringList{QString::number(saved[0]),
                                                                           QString::number(saved[1])}));
                                          // The loop left the cursor past the last row, so it has
                                          // to return to a unit before a field is read.
                                          units.First();
                                          EXPECT_TRUE(units.FieldByName(u"CbteDscrNro"_qs)->AsString().endsWith(u"-B]"_qs)
                                                      || units.FieldByName(u"CbteDscrNro"_qs)->AsString().endsWith(u"-A]"_qs))
                                              << units.FieldByName(u"CbteDscrNro"_qs)->AsString().toStdString();
                                          // The run answered with No left no log; one record
                                          // stands for the one run that was confirmed.
                                          ASSERT_EQ(viewer.tbPrcLogs->RecordCount(), 1);
                                          EXPECT_EQ(viewer.tbPrcLogs->FieldByName(u"LOG_DESCRIPCION"_qs)->AsString(),
                                                    u"Log de Facturación de alquileres"_qs);
                                          viewer.close();
                                      });

    // The second page lists them; the liquidations' own actions rest there.
    window->pcData()->setCurrentWidget(window->tsCbtesGen);
    ASSERT_TRUE(window->tbCbteLiqFact->Active());
    EXPECT_EQ(window->tbCbteLiqFact->RecordCount(), 2);
    for (GridTableView* grid : {window->grdBrowser(), window->tvCbteLiqFact})
        EXPECT_EQ(FieldNameHeaders(*grid), QStringList()) << grid->objectName().toStdString();
    EXPECT_TRUE(window->lbCbteDscrFull->text().startsWith(window->tbCbtesLiq->FieldByName(u"CBTE_DSCR"_qs)->AsString()));
    window->UpdateActions();
    EXPECT_FALSE(window->acInsert()->isEnabled());
    EXPECT_FALSE(window->acCbteAnular->isEnabled());

    // Both invoices are selected for the two dialogs that follow, PDFs first and mail after.
    window->tvCbteLiqFact->selectAll();
    driveModal<TdlgCliCbteCAEGenPDF>([&] { run(window->acGenPDF); }, [](TdlgCliCbteCAEGenPDF& dialog) {
        QTest::mouseClick(dialog.btnGenerar, Qt::LeftButton);
        dialog.close();
    });
    // Files are grouped in a folder per day and named by voucher id, so invoice 57 would be 57.pdf
    // in today's folder.
    const QString folder = pdfRoot.filePath(u"PDF/%1"_qs.arg(FormatDateTime(u"yyyy-mm-dd"_qs, today)));
    for (int invoice : saved)
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"%1.pdf"_qs.arg(invoice)))) << invoice;

    driveModal<TdlgCliCbteCAESendPDF>([&] { run(window->acSendEmail); }, [](TdlgCliCbteCAESendPDF& dialog) {
        QTest::mouseClick(dialog.btnEnviar, Qt::LeftButton);
        dialog.close();
    });
    EXPECT_EQ(QDir(outbox.path()).entryList(QDir::Files).size(), 2) << boxTexts().join(u'\n').toStdString();

    // The shared reversal takes the demo's electronic invoice (8), not the rent
    // invoice's own definition: the first invoice passes for one.
    exec(u"UPDATE CBTES SET CBTEDEF_ID = 8 WHERE CBTE_ID = ?"_qs, {saved[0]});
    // The definition was changed straight in the database, behind the window's back. The list must
    // be read again to see it, and the row found again before the action uses it.
    window->tbCbteLiqFact->Refresh();
    ASSERT_TRUE(window->tbCbteLiqFact->Locate(u"CBTE_ID"_qs, saved[0]));
    const QString described = window->tbCbteLiqFact->FieldByName(u"CbteDscrNro"_qs)->AsString();
    boxes.boxes.clear();
    run(window->acFE_CbteAnular);
    ASSERT_EQ(boxes.boxes.size(), 2) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(boxes.boxes[0].text, u"¿ Revierte mediante NC/ND electrónica el comprobante con C.A.E.: %1 ?"_qs.arg(described));
    // The reversal's voucher is linked to the invoice it reverses, and the highest linked id is
    // the newest, which is the one the success message must name.
    const int note = scalar(u"SELECT MAX(CBTE_ID) FROM CBTE_CBTE WHERE CBTE_REL_ID = ?"_qs, {saved[0]}).toInt();
    EXPECT_EQ(boxes.boxes[1].text, u"La reversión del comprobante electrónico fue exitosa. Consulte el CID: %1"_qs.arg(note));
    ASSERT_TRUE(window->tbCbteLiqFact->Locate(u"CBTE_ID"_qs, saved[0]));
    // The state shown is compared with the one stored now, so a list still holding the row from
    // before the reversal would fail.
    EXPECT_EQ(window->tbCbteLiqFact->FieldByName(u"CBTE_ESTADO"_qs)->AsString(),
              scalar(u"SELECT e.CBTE_ESTADO FROM CBTES c JOIN CBTE_ESTADOS e ON e.CBTE_EST_ID = c.CBTE_EST_ID "
                     "WHERE c.CBTE_ID = ?"_qs,
                     {saved[0]})
                  .toString())
        << "the list is read again";
    EXPECT_NE(count(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved[0]}), 1);
}

} // namespace EmpCbteLiqAlqTests

/*
 * Drives the rental month through its real windows and dialogs, then checks what reached the
 * database, the disk and the printed report. The settlement id found after the first dialog ties
 * the steps together: it locates the row to edit and to invoice, and selects the invoices and the
 * log to compare. The steps must keep their order, since each works on what the one before it
 * stored. The fixture supplies the database, the message boxes and the data modules, and this
 * class adds a main form, a PDF folder and the print settings.
 */
#include "RentSettlementFixture.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/files/FilesServices.h"
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/services/uEmpCbteLiqAlq.h"
#include "qntrcli/services/uEmpCbteLiqAlqEdit.h"
#include "qntrcli/services/uEmpCbteLiqAlqInsert.h"
#include "report/Report.h"
#include "report/ReportFixture.h"
#include "report/uDBReport.h"
#include "server/Database.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace RentDemoMonthTests {

// The demo's November as a clerk runs it from the
// rentals' liquidations window: the month's liquidation issued, made final,
// invoiced and the invoices turned into PDFs, with the demo's own clients,
// accounts, books and reports.
class RentDemoMonthTest : public RentSettlementFixture
{
protected:
    // The print settings are copied from PC-CAJA-1 to the fixture's PC wherever user, TAL_ID and
    // voucher definition agree. The main form comes after them, as the windows opened by the tests
    // are its MDI children.
    void SetUp() override
    {
        RentSettlementFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before working on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The desk the fixture works at prints as the demo's cash desk does.
        exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID, "
             "MAIL_TPL_ID) SELECT r.REP_SYS_ID, c.PC_USR_TAL_ID, r.NRO_ORDEN, r.OPC_IMP_ID, r.CANT_COPIAS, r.MAIL_OPC_ID, "
             "r.MAIL_TPL_ID FROM PC_USR_TAL c JOIN PCS p ON p.PC_ID = c.PC_ID AND p.PC_NOMBRE = 'PC' "
             "JOIN PC_USR_TAL a ON a.USR_ID = c.USR_ID AND a.TAL_ID = c.TAL_ID AND a.CBTEDEF_ID = c.CBTEDEF_ID "
             "JOIN PCS q ON q.PC_ID = a.PC_ID AND q.PC_NOMBRE = 'PC-CAJA-1' "
             "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID"_qs);
        RegisterFilesServices();
        // ConfigInfo outlives the test, so its PDF folder is kept here and put back in TearDown.
        savedPdf = ConfigInfo().PDF;
        ConfigInfo().PDF = pdfRoot.filePath(u"PDF"_qs) + u'/';
        mainForm = CreateTestMainForm(1366, 700);
        grids.emplace();
        RegisterServicesMenuActions();
    }
    void TearDown() override
    {
        // The window is closed while its main form still exists, and the application's pointer is
        // cleared once the form is gone. The window is null when a test stopped before opening it.
        if (window)
            window->close();
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        ConfigInfo().PDF = savedPdf;
        RentSettlementFixture::TearDown();
    }

    // Each invoice of the liquidation as "client: amount".
    QStringList invoices(int settlement) const
    {
        QStringList rows;
        // Opens a connection of its own to the fixture's database file, so the rows are what was
        // stored and not what the window holds in memory.
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(u"SELECT p.RZ_SOC, c.IMPORTE FROM CBTE_CBTE r JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID "
                        "JOIN CLIENTES k ON k.CLI_ID = c.ID JOIN PERSONAS p ON p.PER_ID = k.PER_ID "
                        "WHERE r.CBTE_REL_ID = ? ORDER BY c.CBTE_ID"_qs,
                        {settlement}, [&](const QSqlQuery& row) {
                            // The amount passes through Currency to get one fixed spelling, so a
                            // whole amount reads "535000" with no decimals.
                            rows.append(u"%1: %2"_qs.arg(row.value(0).toString(),
                                                        Currency::parse(row.value(1).toString()).toString()));
                        });
        return rows;
    }

    QTemporaryDir pdfRoot;
    QString savedPdf;
    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
    TwndEmpCbteLiqAlq* window = nullptr;
};

TEST_F(RentDemoMonthTest, TheMonthIsIssuedMadeFinalAndInvoicedToEveryTenant)
{
    window = ShowMDIChild<TwndEmpCbteLiqAlq>();
    ASSERT_NE(window, nullptr);
    // The first function opens the modal dialog and the second works inside it. UpdateActions
    // comes before the trigger, so the action fires in the state the window has at that moment.
    driveModal<TdlgEmpCbteLiqAlq>([&] { window->UpdateActions(); window->acInsert()->trigger(); },
                                  [&](TdlgEmpCbteLiqAlq& dialog) {
                                      dialog.UpdateActions();
                                      // The query must run before F10, as it brings the rents that
                                      // the dialog then issues.
                                      dialog.acQuery->trigger();
                                      QTest::keyClick(&dialog, Qt::Key_F10);
                                      // A dialog still open means F10 did not go through, and the
                                      // texts of the message boxes then tell why.
                                      EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
                                  });
    // The highest id among the vouchers of process 97 is the one just issued. With none, MAX gives
    // null, which converts to 0 and stops the test at the next check.
    const int settlement = scalar(u"SELECT MAX(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                  "WHERE d.PRC_ID = 97"_qs)
                               .toInt();
    ASSERT_GT(settlement, 0);
    // Both date limits are emptied so that the query cannot leave out the new liquidation because
    // of its date.
    window->edFecDesde->clear();
    window->edFecHasta->clear();
    window->acConsultar->trigger();
    // Locate also puts the cursor on the liquidation, which is the row acEdit then opens.
    ASSERT_TRUE(window->tbCbtesLiq->Locate(u"CBTE_ID"_qs, settlement));
    driveModal<TdlgEmpCbteLiqAlqEdit>([&] { window->UpdateActions(); window->acEdit()->trigger(); },
                                      [&](TdlgEmpCbteLiqAlqEdit& dialog) {
                                          dialog.cbEstado->setFocus();
                                          // One step down from the current state must reach
                                          // "Definitiva", which is checked before F10 saves it.
                                          QTest::keyClick(dialog.cbEstado, Qt::Key_Down);
                                          ASSERT_EQ(dialog.cbEstado->currentText(), u"Definitiva"_qs);
                                          QTest::keyClick(&dialog, Qt::Key_F10);
                                          EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
                                      });
    // The edit changed the stored state, so the list is read again, and the row located again
    // because a new query does not keep the cursor there.
    window->acConsultar->trigger();
    ASSERT_TRUE(window->tbCbtesLiq->Locate(u"CBTE_ID"_qs, settlement));
    window->edFecVenc->setText(DateToStr(md->FetchServerDate()));
    // Earlier messages are dropped so that the last box can only come from the invoicing.
    boxes.boxes.clear();
    window->UpdateActions();
    window->acFacturar->trigger();
    EXPECT_TRUE(boxTexts().last().startsWith(u"Se procesaron 2 alquileres"_qs)) << boxTexts().join(u'\n').toStdString();

    // Flat A the whole month, flat B from the 16th: its rent prorated, its expenses whole.
    EXPECT_EQ(invoices(settlement),
              (QStringList{u"Pérez Juan Carlos: 535000"_qs, u"González María Inés: 280000"_qs}));
    // The newest log of process 100 for this liquidation. A refused rent is logged with the
    // "[AlquilerID:" prefix, so its absence means both rents went through.
    const QString log = scalar(u"SELECT LOG_MSG FROM PRCLOGS WHERE PRC_ID = 100 AND ID = ? ORDER BY PRC_LOG_ID DESC"_qs,
                               {settlement})
                            .toString();
    EXPECT_FALSE(log.contains(u"[AlquilerID:"_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Comprobantes generados: 2"_qs)) << log.toStdString();

    window->pcData()->setCurrentWidget(window->tsCbtesGen);
    // Both invoices are selected, as the PDF dialog works on the selection; two files are expected
    // at the end.
    window->tvCbteLiqFact->selectAll();
    window->UpdateActions();
    driveModal<TdlgCliCbteCAEGenPDF>([&] { window->acGenPDF->trigger(); }, [](TdlgCliCbteCAEGenPDF& dialog) {
        QTest::mouseClick(dialog.btnGenerar, Qt::LeftButton);
        EXPECT_FALSE(dialog.meLog()->toPlainText().contains(u"Error"_qs)) << dialog.meLog()->toPlainText().toStdString();
        // The dialog stays open after generating, so it is closed here to let the modal call
        // return.
        dialog.close();
    });
    // The PDFs go to a folder named after the server's date, such as PDF/2026-11-20, so the name
    // is built from the same date and not from the local clock.
    const QDir folder(pdfRoot.filePath(u"PDF/%1"_qs.arg(FormatDateTime(u"yyyy-mm-dd"_qs, md->FetchServerDate()))));
    EXPECT_EQ(folder.entryList({u"*.pdf"_qs}).size(), 2);
}

// The liquidation the clerk issues prints from its book each concept with
// its tenant, unit and amount, and the month's total.
TEST_F(RentDemoMonthTest, TheIssuedLiquidationPrintsItsConceptsAndTotal)
{
    QString printout;
    // The hook takes the report's PDF in place of a real output and keeps its text. simplified()
    // reduces each run of blanks to one space, so the expected strings can join neighbouring
    // columns with a single space.
    mdr->TemplateOutput = [&printout](TDBReport& report, int, bool) {
        printout = ReportFixture::PdfText(report.Report().PdfBytes()).simplified();
    };
    window = ShowMDIChild<TwndEmpCbteLiqAlq>();
    ASSERT_NE(window, nullptr);
    driveModal<TdlgEmpCbteLiqAlq>([&] { window->UpdateActions(); window->acInsert()->trigger(); },
                                  [&](TdlgEmpCbteLiqAlq& dialog) {
                                      dialog.UpdateActions();
                                      dialog.acQuery->trigger();
                                      QTest::keyClick(&dialog, Qt::Key_F10);
                                  });
    const int settlement = scalar(u"SELECT MAX(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                  "WHERE d.PRC_ID = 97"_qs)
                               .toInt();
    ASSERT_GT(settlement, 0);
    // Printing goes through the hook before this call returns, so printout is filled for the
    // checks below.
    EXPECT_TRUE(mdr->PrintCbteReports(settlement, false));
    // The total is the sum of the two amounts invoiced in the test above: 535000 + 280000 =
    // 815000.
    for (const QString& expected :
         {u"LIQUIDACIÓN DE ALQUILERES"_qs, u"Período: Noviembre de 2026"_qs, u"Pérez Juan Carlos Córdoba 1250"_qs,
          u"González María Inés Córdoba 1250"_qs, u"Total $ 815.000,00"_qs})
        EXPECT_TRUE(printout.contains(expected)) << expected.toStdString() << "\n" << printout.toStdString();
}

} // namespace RentDemoMonthTests

/*
 * Drives the liquidation browser as a clerk would, from issuing a liquidation to listing,
 * printing, editing and annulling it and handling its automatic debits. Each test opens the
 * browser window through the fixture, acts through the window's own actions, and then checks the
 * grid's dataset, the message boxes or the database tables. Modal dialogs are worked from
 * callbacks while the action that opened them is still running. The tests steer the debit actions
 * through the provider id in ParamSys, which is global state, so its value has to be set before
 * the step that depends on it.
 */
#include "LiquidationFixture.h"
#include "ClerkViewChecks.h"

#include "midas/Field.h"
#include "qntrcli/core/TestMainForm.h"
#include "common/qnBitsMngr.h"
#include "server/CoreSchema.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "common/FormatStrings.h"
#include "qntrcli/services/uCliCbteLiqEdit.h"
#include "qntrcli/services/uCliCbteLiqEditBase.h"
#include "qntrcli/services/uCliCbtesLiqDebAut.h"
#include "qntrcli/services/uCliCbtesLiquidacion.h"
#include "qntrcli/services/uCliPagoService.h"
#include "qntrcli/services/uCliLiqFiltro.h"
#include "vcl/Actions.h"
#include "report/uDBReport.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

namespace CliCbtesLiquidacionTests {

class CliCbtesLiquidacionTest : public LiquidationFixture
{
protected:
    void SetUp() override
    {
        LiquidationFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        mainForm = CreateTestMainForm();
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        // Comes after the module is created, so that TMDN is there when the session is handed out.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdn.reset();
        mainForm.reset();
        // The application is told to forget the main form just destroyed, before the base fixture
        // takes down the rest.
        TApplication::Instance()->SetMainForm(nullptr);
        LiquidationFixture::TearDown();
    }

    // The expectation on the registered class does not stop the test, so callers that go on to use
    // the window assert that the pointer is not null.
    TwndCliCbtesLiquidacion* openBrowser()
    {
        RegisterServicesMenuActions();
        EXPECT_NE(FindWindowClass(u"TwndCliCbtesLiquidacion"_qs), nullptr);
        return ShowMDIChild<TwndCliCbtesLiquidacion>();
    }

    // A liquidation of every fee of the agreement, issued from the browser.
    void issue(TwndCliCbtesLiquidacion& window)
    {
        // The first callback opens the dialog and blocks there; the second gets the open dialog
        // and must end by closing it, here with acOk, or the first would not return.
        driveModal<TdlgCliCbteLiquidacion>([&] { window.acInsert()->Execute(); }, [&](TdlgCliCbteLiquidacion& issued) {
            pick(issued.cbConvCli, agreement);
            // The whole agreement, without asking for a member filter.
            issued.LiqFilterEnabled = false;
            // The order matters: the query needs the agreement picked and the filter off, and the
            // imputation needs the rows the query brought.
            issued.acQuery->Execute();
            issued.acImputAll->Execute();
            issued.acOk()->Execute();
        });
    }

    TFormPtr<TForm> mainForm;
    std::unique_ptr<TMDN> mdn;
};

// The menu's browser issues a liquidation, lists the session user's
// liquidations of the range (annulled ones only when asked for) and annuls.
TEST_F(CliCbtesLiquidacionTest, TheBrowserIssuesListsAndAnnulsLiquidations)
{
    // The annulment group's.
    exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 8})});
    ::UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs,
                                                                                     u"127.0.0.1"_qs}))[0]
                              .toString();
    ActivateBit(8, ::UserSession().Grupos);
    // The login replaced the SID after SetUp had already handed the session out, so the modules
    // are given it again.
    md->SetSessionOnModules();
    TwndCliCbtesLiquidacion* window = openBrowser();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Comprobantes de liquidación"_qs);
    EXPECT_GE(window->chkIncAnulados->width(), window->chkIncAnulados->sizeHint().width()) << "its text whole";
    issue(*window);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 48"_qs).toInt(), 1) << boxTexts().join(u'\n').toStdString();
    // Enter in the empty search box lists the liquidations, not every voucher.
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    EXPECT_EQ(window->tbCbtesCli->RecordCount(), 1);
    // With both dates cleared the range is open, and the liquidation is listed whatever day it was
    // issued.
    window->edFecDesde->clear();
    window->edFecHasta->clear();
    window->acConsultar->Execute();
    ASSERT_EQ(window->tbCbtesCli->RecordCount(), 1);
    EXPECT_EQ(FieldNameHeaders(*window->grdBrowser()), QStringList());
    // Its voucher shows whole.
    const GridTableView& list = *window->grdBrowser();
    const int voucher = list.ColumnByFieldName(u"CBTE_DSCR"_qs);
    const QString description = list.model()->index(0, voucher).data().toString();
    EXPECT_GT(list.columnWidth(voucher), list.fontMetrics().horizontalAdvance(description)) << description.toStdString();
    // 5000 * 9 + 10000 * 6 is 45000 + 60000, so the liquidation must total 105000.
    EXPECT_EQ(window->tbCbtesCli->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(5000 * 9 + 10000 * 6));
    EXPECT_EQ(window->CbteDscrNro(), u"Liquidación a convenio 12-1-X"_qs);

    // Its rows print by member from the list's reports.
    QList<int> shown;
    QList<int> shownRows;
    mdr->ReportOutput = [&](TDBReport& report) {
        shown.append(report.ReportID());
        // Counted inside the callback, while the report's rows are loaded for this output.
        shownRows.append(mdr->DataSetByName(u"tbCbteLiq"_qs)->RecordCount());
    };
    window->cbReportes->SetEditValue(47);
    ASSERT_EQ(window->cbReportes->currentText(), u"Detalle de la liquidación"_qs);
    window->acPrint->trigger();
    EXPECT_EQ(shown, QList<int>{47});
    // value(0) gives 0 on an empty list, so a print that never reached the callback fails here
    // instead of reading out of range.
    EXPECT_GT(shownRows.value(0), 0) << "the liquidation's rows";
    // The callback holds references to this test's local lists, so it must not outlive them in the
    // report module.
    mdr->ReportOutput = nullptr;

    // Its debits are scheduled: the annulment cancels them.
    ParamSys().ApiPagoDigitalID = 2;
    // Read before the annulment, because the later listing without annulled vouchers has no row to
    // take the id from.
    const int liquidation = window->tbCbtesCli->FieldByName(u"CBTE_ID"_qs)->AsInteger();
    Variant result;
    TCliPagoService(2, liquidation).AgendarDebitos(nullptr, nullptr, result, TDateTime::encodeDate(2030, 3, 15));
    // Element 1 of the result is compared with the 3 debits scheduled; the same 3 must be found as
    // Cancelado after the annulment.
    ASSERT_EQ(result[1].toInt(), 3);
    const QString question = u"¿ Anula el comprobante: %1 ?"_qs.arg(window->CbteDscrNro());
    window->acCbteAnularExecute();
    EXPECT_TRUE(boxTexts().contains(question)) << question.toStdString();
    // Annulling keeps the voucher's row and leaves its state at 0, which is why the browser can
    // still list it on request below.
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTEDEF_ID = 48"_qs).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DEBITOS_AUT WHERE CBTE_ID = ? AND ESTADO = 'Cancelado'"_qs, {liquidation})
                  .toInt(),
              3);
    EXPECT_EQ(scalar(u"SELECT RESUMEN FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ?"_qs, {liquidation}).toString(),
              u"Se cancelaron todos los débitos automáticos"_qs);
    ParamSys().ApiPagoDigitalID = -1;
    window->acConsultar->Execute();
    EXPECT_EQ(window->tbCbtesCli->RecordCount(), 0);
    window->chkIncAnulados->setChecked(true);
    window->acConsultar->Execute();
    EXPECT_EQ(window->tbCbtesCli->RecordCount(), 1);
    window->close();
}

// Without a digital-payment provider the debit actions are not shown.
TEST_F(CliCbtesLiquidacionTest, TheDebitActionsNeedTheDigitalPaymentProvider)
{
    for (const int provider : {0, 2}) {
        // Set before the window opens, so each pass gets a browser created under its own provider:
        // hidden actions for 0, visible ones for 2.
        ParamSys().ApiPagoDigitalID = provider;
        TwndCliCbtesLiquidacion* window = openBrowser();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->acDebAgendar->isVisible(), provider > 0);
        EXPECT_EQ(window->acDebAnular->isVisible(), provider > 0);
        window->close();
        // Qt runs deferred deletions from an event loop, which this test does not enter, so they
        // are forced here and the next pass does not meet the closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Debits are cancelled only while scheduled and before their date by the
// server's clock; then the debit dialog opens to cancel them, as it opens
// to schedule them with the date they have.
TEST_F(CliCbtesLiquidacionTest, DebitsAreCancelledOnlyBeforeTheirDate)
{
    ParamSys().ApiPagoDigitalID = 2;
    TwndCliCbtesLiquidacion* window = openBrowser();
    ASSERT_NE(window, nullptr);
    issue(*window);
    window->edFecDesde->clear();
    window->edFecHasta->clear();
    window->acConsultar->Execute();
    ASSERT_EQ(window->tbCbtesCli->RecordCount(), 1);
    const int liquidation = window->tbCbtesCli->FieldByName(u"CBTE_ID"_qs)->AsInteger();
    // Called by hand to refresh the enabled states for the row just listed, without waiting for an
    // idle pass.
    window->UpdateActions();
    ASSERT_TRUE(window->acDebAnular->isEnabled());
    ASSERT_TRUE(window->acDebAgendar->isEnabled());
    // The action is enabled even with no debits scheduled; the refusal comes as a message when it
    // is executed.
    window->acDebAnular->Execute();
    EXPECT_EQ(boxTexts().last(), u"La liquidación no tiene débitos automáticos agendados"_qs);

    // Taken from the server's clock and cut to the day. Scheduling for this same day tests the
    // limit: cancelling is already refused on the date itself, while 30 days later it is allowed.
    const TDateTime today = MD().FetchServerDate().datePart();
    Variant result;
    TCliPagoService(2, liquidation).AgendarDebitos(nullptr, nullptr, result, today);
    window->acDebAnular->Execute();
    EXPECT_EQ(boxTexts().last(), u"No se pueden cancelar débitos automáticos cumplida la fecha agendada [%1]\n"
                                 "La liquidación tiene débitos automáticos en proceso de cobro"_qs
                                     .arg(FormatDateTime(u"yyyy-mm-dd"_qs, today)));

    // Takes the debits due today out of the scheduled state, so that the new scheduling is the one
    // in force.
    exec(u"UPDATE DEBITOS_AUT SET ESTADO = 'Cancelado' WHERE CBTE_ID = ?"_qs, {liquidation});
    const TDateTime later = today.addDays(30);
    TCliPagoService(2, liquidation).AgendarDebitos(nullptr, nullptr, result, later);
    // Both actions open the same dialog class, and FCancelar tells the two uses apart. The date
    // must come from the existing schedule and stay fixed in both.
    for (TAction* action : {window->acDebAnular, window->acDebAgendar}) {
        driveModal<TdlgCliCbtesLiqDebAut>([&] { action->Execute(); }, [&](TdlgCliCbtesLiqDebAut& dialog) {
            EXPECT_EQ(dialog.FCancelar, action == window->acDebAnular);
            EXPECT_EQ(dialog.FecDebito(), later);
            EXPECT_FALSE(dialog.edFecDeb->isEnabled());
            // Leaving without processing keeps the debits scheduled, which the second action in
            // the loop still relies on.
            dialog.acCancel()->Execute();
        });
    }
    window->close();
    ParamSys().ApiPagoDigitalID = -1;
}

} // namespace CliCbtesLiquidacionTests

namespace CliCbtesLiquidacionTests {

// Drafts and confirmed liquidations open member by member when their
// agreement imputes grouped, voucher by voucher otherwise; a final one does
// not open.
TEST_F(CliCbtesLiquidacionTest, EditOpensTheAgreementsSheet)
{
    TwndCliCbtesLiquidacion* window = openBrowser();
    const int liquidation = insertLiquidation({u"A000091"_qs}, 13);
    window->edFecDesde->setText(u"20/08/2024"_qs);
    window->edFecHasta->setText(u"20/08/2024"_qs);
    window->acConsultar->Execute();
    // Makes the inserted liquidation the current row, the one the edit action works on; the
    // assertion also proves that the one-day range includes it.
    ASSERT_TRUE(window->tbCbtesCli->Locate(u"CBTE_ID"_qs, liquidation));
    window->UpdateActions();
    ASSERT_TRUE(window->acEdit()->isEnabled());
    driveModal<TdlgCliCbteLiqEdit>([&] { window->acEdit()->trigger(); },
                                   [](TdlgCliCbteLiqEdit& edit) { edit.acCancel()->trigger(); });
    // The list is not queried again after this change, yet the next edit must open the other
    // sheet, so the agreement's setting has to be looked up when editing starts.
    exec(u"UPDATE CONVENIOS SET IMPUT_AGRUPADA = 'N' WHERE CONV_ID = ?"_qs, {agreement});
    driveModal<TdlgCliCbteLiqEditBase>([&] { window->acEdit()->trigger(); },
                                       [](TdlgCliCbteLiqEditBase& edit) { edit.acCancel()->trigger(); });
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 12 WHERE CBTE_ID = ?"_qs, {liquidation});
    // The voucher's state, in contrast, is read again into the list and the row located anew
    // before the action's enabled state is refreshed.
    window->acConsultar->Execute();
    ASSERT_TRUE(window->tbCbtesCli->Locate(u"CBTE_ID"_qs, liquidation));
    window->UpdateActions();
    EXPECT_FALSE(window->acEdit()->isEnabled());
}

} // namespace CliCbtesLiquidacionTests

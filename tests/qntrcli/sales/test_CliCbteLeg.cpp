/*
 * Exercises the legalization dialog from choosing the notary to saving, notifying the registry and
 * printing, and then the browser that handles pending vouchers. The fixture opens the dialog
 * without a modal loop, so a test can type into it and press OK step by step. A simulated registry
 * accepts or refuses sheets by series. A refused notification leaves the voucher saved but without
 * a sending date, and those are the vouchers that the browser tests send again or annul. Tests
 * that go on to the browser finish and release the dialog first.
 */
#include "qntrcli/sales/uCliCbteLeg.h"

#include "qntrcli/vouchers/VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDN.h"
#include "common/qnBitsMngr.h"
#include "server/CoreSchema.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/uCliCbteLegSelect.h"
#include "qntrcli/sales/uCliCbtesLeg.h"
#include "qntrcli/sales/uNotificarCFNA.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "report/uDBReport.h"
#include "server/vouchers/SimulatedNotaryRegistry.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace CliCbteLegTests {

constexpr int LegalizationProcess = 130;

// The legalization as the menu opens it, shown without its own modal loop.
class OpenLeg : public TdlgCliCbteLeg
{
public:
    using TdlgCliCbteLeg::TdlgCliCbteLeg;

    // Takes the steps in a fixed order: parameters, InitForm, BeforeShow and then show, which
    // returns at once. The parameter array is read by position, so its order matters.
    void open(int article, int holderPlan)
    {
        SetParams(Variant::arrayOf({int(dmInsert), 1, LegalizationProcess, article, holderPlan}));
        InitForm();
        BeforeShow();
        show();
    }
    // Without a modal loop nobody reacts to the modal result, so the dialog is closed here when OK
    // set mrOk. Otherwise it stays open with its data.
    void ok()
    {
        acOk()->Execute();
        if (ModalResult() == mrOk)
            done(mrOk);
    }
    // The closing half of open. It has to run before the dialog is released.
    void finish()
    {
        hide();
        AfterShow();
    }
};

// The demo's notaries on the in-process server: the holder ESC001 bought the
// sheets A101B, A102B, A103B and 300; the adscript ESC002, who works in her
// registry, A201B and A202B.
class CliCbteLegFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        // Called after the modules exist, so that each of them receives the session.
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        ParamSys().IIBB_PercepEnabled = false;
        // Records the report's id and how many rows the legalization dataset had at the moment of
        // printing, for the tests to check.
        mdr->ReportOutput = [this](TDBReport& report) {
            printed.append(report.ReportID());
            printedRows = mdr->DataSetByName(u"tbCbteLeg"_qs)->RecordCount();
        };
        // The refused series are static and outlive a test. They are cleared here and again in
        // TearDown, so a refusal set by one test cannot reach the next.
        SimulatedNotaryRegistry::SetRefusedSeries({});
        article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'FOJALEG'"_qs).toInt();
        holder = client(u"ESC001"_qs);
        adscript = client(u"ESC002"_qs);
        dialog = CreateUnownedForm<OpenLeg>();
        dialog->open(article, HolderPlan);
    }
    void TearDown() override
    {
        SimulatedNotaryRegistry::SetRefusedSeries({});
        // The browser tests have already finished and released the dialog, and SetUp may have
        // stopped before creating it, so it can be null here.
        if (dialog)
            dialog->finish();
        // The dialog goes before the data modules, and those are released in the reverse of the
        // order they were created in.
        dialog.reset();
        mdn.reset();
        mdr.reset();
        mdq.reset();
        mda.reset();
        VoucherEngineFixture::TearDown();
    }

    int client(const QString& code) const
    {
        return scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {code}).toInt();
    }
    QString leg(const char* name) const { return MDC().tbCbteLeg->FieldByName(QLatin1String(name))->AsString(); }

    // Types into an edit and leaves it, as a clerk would.
    static void type(QLineEdit* edit, const QString& text)
    {
        // Selecting the old text makes the typed keys replace it. The focus-out event is sent by
        // hand and handled before sendEvent returns, so whatever the edit checks on leaving is
        // done when this method ends.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &left);
    }

    // F10 on the voucher: the refusal, or the last box other than the
    // confirmation, empty when none.
    QString pressOk()
    {
        // Remembers how many boxes there were, so that one left over from an earlier step is not
        // taken for this refusal.
        const qsizetype before = boxes.boxes.size();
        try {
            dialog->ok();
        } catch (const Exception& error) {
            // Some refusals come as exceptions instead of boxes. Both end up as the returned text.
            return error.message();
        }
        // The confirmation asked before saving is no refusal.
        for (qsizetype i = boxes.boxes.size() - 1; i >= before; --i)
            if (!boxes.boxes[i].text.startsWith(u"Confirma la emisión"_qs))
                return boxes.boxes[i].text;
        return QString();
    }

    // Picks the sheet numbered serial in the picker that F8 opens, with Enter.
    void pickSheet(const QString& serial)
    {
        // Refreshes the state of the action, which may depend on the notary just chosen.
        dialog->UpdateActions();
        DriveModal([&] { dialog->acSelectCbteLeg->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCliCbteLegSelect*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& picker = *qobject_cast<TdlgCliCbteLegSelect*>(window);
                       ASSERT_TRUE(picker.tbCliFactLeg->Locate(u"NUMERO_SERIE"_qs, serial));
                       QTest::keyClick(picker.tvCliFactLeg, Qt::Key_Return);
                   });
    }

    static constexpr int HolderPlan = 1;
    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<TMDN> mdn;
    // Annulling is group 8's; the server checks it too.
    void loginToAnnul()
    {
        // The groups are stored first and the login comes after, so that the new session is opened
        // with group 8 in place. The client's own group set is then given the same bits, and the
        // modules get the new session.
        exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 8})});
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        ::UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
        for (int group : {1, 2, 8})
            ActivateBit(group, ::UserSession().Grupos);
        md->SetSessionOnModules();
    }
    RecordingMessageBoxes boxes;
    TFormPtr<OpenLeg> dialog;
    QList<int> printed;
    // Starts at -1 so that a report never printed differs from one printed without rows.
    int printedRows = -1;
    int article = 0;
    int holder = 0;
    int adscript = 0;
};

// A clerk issues a legalization with the keyboard: the notary, the sheet from
// the picker, the document sheet without series; the voucher is saved with
// its row, notified to the registry and its form printed.
TEST_F(CliCbteLegFixture, ALegalizationIsSavedNotifiedAndPrinted)
{
    dialog->frmCliente->SetCliID(holder);
    EXPECT_EQ(leg("NRO_MATRICULA"), u"1234"_qs);
    EXPECT_EQ(dialog->edNroRegistro->text(), u"45"_qs);
    // This is the report expected at the end, where the printed list must hold 98.
    EXPECT_EQ(leg("REP_SYS_ID"), u"98"_qs);
    EXPECT_FALSE(dialog->cbTitular->isEnabled()) << "the holder has nobody above her";
    ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(MDC().tbCbteDet->FieldByName(u"COD_ART"_qs)->AsString(), u"FOJALEG"_qs);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(1500));

    pickSheet(u"A102B"_qs);
    // The sheet A102B is stored in two parts: the letters around the number form the series AB,
    // and 102 is the number. GetLegNroText joins them again as A102B, the form also kept in
    // LEG_CLAVE.
    EXPECT_EQ(leg("LEG_SERIE"), u"AB"_qs);
    EXPECT_EQ(leg("LEG_NRO"), u"102"_qs);
    EXPECT_EQ(dialog->GetLegNroText(), u"A102B"_qs);
    EXPECT_GT(leg("CLI_FACT_ID").toInt(), 0);
    QTest::mouseClick(dialog->chkSinSerie, Qt::LeftButton);
    // Ticking the box writes S/S as the series and disables its edit, so the two cannot disagree.
    EXPECT_EQ(leg("DOC_SERIE"), u"S/S"_qs);
    EXPECT_FALSE(dialog->edDocSerie->isEnabled());
    type(dialog->edDocNro, u"5501"_qs);

    const QString dashes(42, u'-');
    // The confirmation is the one box expected, and pressOk passes over it, so an empty text means
    // the voucher was accepted.
    ASSERT_EQ(pressOk(), QString());
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.first().text,
              u"Confirma la emisión de: Legalización\r\r\n"_qs + dashes + u"\r\r\nEcheverría Laura Inés\r\r\n"
              "Foja de Legalización: AB-102\r\r\nFoja del Documento: S/S-5501\r\r\n"
              "Talonario: Legalizaciones X - Punto de venta 9\r\r\n"_qs + dashes);
    const qint64 saved = scalar(u"SELECT CBTE_ID FROM CBTE_LEGAL WHERE LEG_CLAVE = 'A102B'"_qs).toLongLong();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT DOC_SERIE || '/' || DOC_NRO || '/' || NRO_REGISTRO FROM CBTE_LEGAL WHERE CBTE_ID = ?"_qs,
                     {saved})
                  .toString(),
              u"S/S/5501/45"_qs);
    // FEC_ENVIO is filled once the registry has accepted the voucher. It stays null while the
    // voucher is pending.
    EXPECT_FALSE(scalar(u"SELECT FEC_ENVIO FROM CBTE_LEGAL WHERE CBTE_ID = ?"_qs, {saved}).isNull());
    EXPECT_EQ(dialog->lbStatusText->text(), u"Legalización [AB-102]: se notificó correctamente al CFNA"_qs);
    EXPECT_EQ(printed, QList<int>{98});
    EXPECT_EQ(printedRows, 1);
    EXPECT_EQ(leg("LEG_SERIE"), u"AB"_qs) << "a new legalization follows with the article's series";
    EXPECT_EQ(leg("LEG_NRO"), QString());
}

// Each check of OK, in its order, with its text; the dialog keeps the data.
TEST_F(CliCbteLegFixture, OkRefusesInOrderAndKeepsTheData)
{
    // The refusals build on each other: each step supplies what the previous message asked for, so
    // that the next check is reached.
    EXPECT_EQ(pressOk(), u"Debe seleccionar un cliente."_qs);

    dialog->frmCliente->SetCliID(client(u"A000001"_qs));
    EXPECT_EQ(pressOk(), u"El cliente debe tener un nº de matrícula."_qs);

    dialog->frmCliente->SetCliID(holder);
    dialog->edNroRegistro->clear();
    EXPECT_EQ(pressOk(), u"El cliente debe tener un nº de registro."_qs);
    type(dialog->edNroRegistro, u"45"_qs);
    EXPECT_EQ(pressOk(), u"La serie y número de la foja de legalización son requeridos."_qs);
    // 999 is not among the sheets the holder bought. Leaving the edit already looks it up and
    // shows the box, and OK then repeats the same refusal.
    type(dialog->edLegNro, u"999"_qs);
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text, u"La legalización Nº: AB-999 no se encontró o no está facturada"_qs)
        << "leaving the number checks it";
    EXPECT_EQ(pressOk(), u"La legalización Nº: AB-999 no se encontró o no está facturada"_qs);
    EXPECT_EQ(leg("LEG_NRO"), u"999"_qs);
    EXPECT_TRUE(dialog->isVisible());

    dialog->frmCliente->SetCliID(adscript);
    dialog->cbTitular->setFocus();
    QTest::keyClick(dialog->cbTitular, Qt::Key_Delete);
    // A201B is one of the adscript's own sheets, so the lookup passes and the absent holder is
    // what OK objects to.
    type(dialog->edLegNro, u"201"_qs);
    EXPECT_EQ(pressOk(), u"El cliente si es adscripto debe tener un titular."_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LEGAL"_qs).toInt(), 0);
}

// An adscript gets the one holder of his registry; removing the holder puts
// back his own category and registry, choosing one related as 14 puts 29.
TEST_F(CliCbteLegFixture, TheHolderFollowsTheNotarysRegistry)
{
    dialog->frmCliente->SetCliID(adscript);
    EXPECT_EQ(leg("PLAN_ID"), u"29"_qs);
    EXPECT_EQ(leg("RZ_SOC_TIT"), u"Echeverría Laura Inés"_qs);
    EXPECT_TRUE(dialog->cbTitular->isEnabled());
    dialog->cbTitular->setFocus();
    QTest::keyClick(dialog->cbTitular, Qt::Key_Delete);
    EXPECT_EQ(leg("RZ_SOC_TIT"), QString());
    // Without a holder the category is his own, 29, the same one he had with her.
    EXPECT_EQ(leg("PLAN_ID"), u"29"_qs);
    EXPECT_EQ(dialog->edNroRegistro->text(), u"45"_qs);
    dialog->cbTitular->setCurrentIndex(0);
    // Qt emits activated when a user chooses an entry, not for setCurrentIndex, so the signal is
    // sent by hand.
    emit dialog->cbTitular->activated(0);
    ASSERT_EQ(dialog->cbTitular->EditValue().isEmptyOrNull(), false);
    EXPECT_EQ(leg("RZ_SOC_TIT"), u"Echeverría Laura Inés"_qs);
    EXPECT_EQ(leg("PER_RELTIPO_ID"), u"14"_qs);
    EXPECT_EQ(leg("PLAN_ID"), u"29"_qs);
    EXPECT_EQ(leg("PLAN_NOMBRE"), u"Escribano adscripto"_qs);
}

// The registry refuses a series: the voucher stays saved and pending; the
// browser's notification window sends it again with one log line each.
TEST_F(CliCbteLegFixture, ARefusedNotificationLeavesItPendingForTheBrowser)
{
    // Both sheets used below are of series AB, so neither notification gets through.
    SimulatedNotaryRegistry::SetRefusedSeries({u"AB"_qs});
    dialog->frmCliente->SetCliID(holder);
    type(dialog->edLegNro, u"101"_qs);
    // A failed notification is no refusal of the voucher: pressOk returns nothing, and the failure
    // shows in the status label.
    ASSERT_EQ(pressOk(), QString());
    EXPECT_EQ(dialog->lbStatusText->text(), u"Legalización [AB-101]: no se pudo notificar al CFNA"_qs);
    const qint64 pending = scalar(u"SELECT CBTE_ID FROM CBTE_LEGAL WHERE LEG_CLAVE = 'A101B'"_qs).toLongLong();
    ASSERT_GT(pending, 0);
    EXPECT_TRUE(scalar(u"SELECT FEC_ENVIO FROM CBTE_LEGAL WHERE CBTE_ID = ?"_qs, {pending}).isNull());
    // The dialog has moved on to a new legalization after the save, so the notary is chosen again.
    dialog->frmCliente->SetCliID(holder);
    type(dialog->edLegNro, u"102"_qs);
    ASSERT_EQ(pressOk(), QString());
    dialog->finish();
    dialog.reset();

    // From here on the registry accepts the series, so sending the same vouchers again can
    // succeed.
    SimulatedNotaryRegistry::SetRefusedSeries({});
    auto browser = CreateUnownedForm<TwndCliCbtesLeg>();
    browser->show();
    browser->pcData()->setCurrentWidget(browser->tsPendientes);
    browser->ConsultarPend();
    ASSERT_EQ(browser->tbCbtesLegPend->RecordCount(), 2);
    // The selection decides which vouchers the notification window receives, here both pending
    // ones.
    browser->tvCbtesLegPend->selectAll();
    QStringList log;
    DriveModal([&] { browser->acNotificarCFNA->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgNotificarCFNA*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& notify = *qobject_cast<TdlgNotificarCFNA*>(window);
                   ASSERT_EQ(notify.CbteIDs.size(), 2u);
                   // The batch runs once the window shows and processes events
                   // between vouchers; the window closes once it is done.
                   auto* done = new QTimer(&notify);
                   // Polls from inside the modal window. Busy alone is not enough, since it may
                   // also be false before the batch starts, so an empty log counts as not yet
                   // done. The timer is a child of the window and cannot outlive it.
                   QObject::connect(done, &QTimer::timeout, &notify, [&notify, &log, done] {
                       if (notify.Busy() || notify.meLog->toPlainText().isEmpty())
                           return;
                       done->stop();
                       // The log is copied before the click, while the window that holds it is
                       // still open.
                       log = notify.meLog->toPlainText().split(u'\n');
                       notify.btnCancel()->click();
                   });
                   done->start(10);
               });
    EXPECT_EQ(log, (QStringList{u"Legalización [AB-101]: se notificó correctamente al CFNA"_qs,
                                u"Legalización [AB-102]: se notificó correctamente al CFNA"_qs}));
    EXPECT_EQ(browser->tbCbtesLegPend->RecordCount(), 0) << "the list is read again";
    browser->close();
}

// Annulling several from the browser reports each one that failed and frees
// the sheets of the others.
TEST_F(CliCbteLegFixture, TheBrowserAnnulsSeveralAndReportsTheFailures)
{
    // Refusing the series keeps the three vouchers pending, which is the list the browser annuls
    // from.
    SimulatedNotaryRegistry::SetRefusedSeries({u"AB"_qs});
    for (const char* number : {"101", "102", "103"}) {
        dialog->frmCliente->SetCliID(holder);
        type(dialog->edLegNro, QString::fromLatin1(number));
        ASSERT_EQ(pressOk(), QString()) << number;
    }
    dialog->finish();
    dialog.reset();
    const qint64 third = scalar(u"SELECT CBTE_ID FROM CBTE_LEGAL WHERE LEG_CLAVE = 'A103B'"_qs).toLongLong();

    // Comes before the browser is created, so that its annulments run under the session that holds
    // group 8.
    loginToAnnul();
    auto browser = CreateUnownedForm<TwndCliCbtesLeg>();
    browser->show();
    browser->pcData()->setCurrentWidget(browser->tsPendientes);
    browser->ConsultarPend();
    ASSERT_EQ(browser->tbCbtesLegPend->RecordCount(), 3);
    browser->tvCbtesLegPend->selectAll();
    // Annulled behind the browser's back: its annulment fails.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {third});
    // Drops the boxes of the issuing steps, so that the first one recorded from here is the
    // question about annulling.
    boxes.boxes.clear();
    browser->CbteAnular();
    ASSERT_GE(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes.first().text, u"¿Anula el/los comprobantes?"_qs);
    // Only the start is compared, because the reason for the failure follows it.
    EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"No se anularon 1 de 3 comprobantes:\r\nLegalización [AB-103]: "_qs))
        << boxes.boxes.last().text.toStdString();
    // Three were selected and one failed, which leaves two. The one changed directly in CBTES got
    // no annulment date in CBTE_LEGAL, so it is not counted.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LEGAL WHERE FEC_ANUL IS NOT NULL"_qs).toInt(), 2);
    browser->close();
}

} // namespace CliCbteLegTests

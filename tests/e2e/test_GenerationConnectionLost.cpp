/*
 * Stops the server in the middle of a voucher run started from the client, and checks what the
 * user is told and, in most cases, what the log and the database hold afterwards. The stop is made
 * inside a client callback, either the progress event after a saved voucher or BeforeApplyUpdates
 * just ahead of a save, so the connection breaks at a known point. Each test keeps the message of
 * the EConnectionLost it catches and first makes sure that the server really stopped.
 * serverDatabase() still answers after that, so the saved rows can be counted.
 */
#include "ClerkOverTlsFixture.h"

#include "midas/ClientDataSet.h"
#include "midas/ConnectionErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/credit/uCliCtasMovCA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/SqlDialect.h"
#include "vcl/grid/GridTableView.h"

#include <QSqlQuery>
#include <QTest>

namespace GenerationConnectionLostTest {

constexpr int Stimulus = 22;

// The administrator generates the demo members' savings interest; the
// server goes away after the first account's voucher.
class GenerationConnectionLost : public ClerkOverTlsFixture
{
protected:
    bool logsInAsAdmin() const override { return true; }
};

// The clerk is told the connection was lost, never that vouchers were
// generated; the voucher saved before stays, and the log says what was done.
TEST_F(GenerationConnectionLost, ASavingsRunWhoseServerStopsHalfwayKeepsWhatItSavedLogsItAndReportsTheLoss)
{
    ASSERT_TRUE(menuOffers(u"acCliCtasMov"_qs));
    menuAction(u"acCliCtasMov"_qs)->Execute();
    auto* window = mainWindow().findChild<TwndCliCtasMovCA*>();
    ASSERT_NE(window, nullptr);
    window->DoSearch(true);
    // At least two accounts are needed, so that work remains after the first voucher and the run
    // has to notice the loss.
    ASSERT_GE(window->tbCliCtas->RecordCount(), 2);
    GridTableView& grid = *window->grdBrowser();
    grid.selectAll();
    ASSERT_EQ(window->SelectedCtaIDs().size(), window->tbCliCtas->RecordCount());
    // Read before the run, because the date both names the log file and picks out the vouchers
    // counted at the end.
    const TDateTime imputed = window->GetFecImput();

    bool stopped = false;
    // Passes the count on to the window, then stops the server once the first voucher is reported.
    // The stopped flag keeps a later event from stopping it again.
    MDC().OnCajaAhorroProgress = [&](QObject*, int count) {
        window->GenProgress(count);
        if (count == 1 && !stopped)
            stopped = server().stop();
    };
    // Earlier boxes are cleared so that the count below covers this run alone. The one answer is
    // for the question asked before generating.
    messageBoxes().boxes.clear();
    messageBoxes().answers = {mrYes};
    QString failure;
    try {
        window->acGenCtaEstimulo->Execute();
    } catch (const EConnectionLost& lost) {
        failure = lost.message();
    }
    // Without a stopped server the checks below would prove nothing about a lost connection.
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << failure.toStdString();
    // The confirmation is the only box allowed: a second one would be a report of the run's
    // result, which the clerk must not see here.
    ASSERT_EQ(messageBoxes().boxes.size(), 1) << messageBoxes().boxes.last().text.toStdString();
    EXPECT_EQ(messageBoxes().boxes[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_TRUE(window->pnlGenerar->isEnabled());

    // Day and month are not padded, so 4 May 2026 gives 4-5-2026 in the file name.
    const QString day = u"%1-%2-%3"_qs.arg(imputed.day()).arg(imputed.month()).arg(imputed.year());
    const QString log = profileLog(u"Estímulo caja de ahorro_%1.log"_qs.arg(day));
    EXPECT_TRUE(log.contains(u"-------------------------Comprobantes Generados: 1-----------"_qs)) << log.toStdString();
    EXPECT_EQ(serverDatabase()
                  .scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ? AND FEC_IMPUT = ?"_qs,
                          {Stimulus, SqlDialect::dateText(imputed)})
                  .toInt(),
              1);
}

// The connection lost while the last account's voucher is being saved ends
// the run on that message too: it is no refused save, and the clerk is never
// told that nothing was generated because it was already there.
TEST_F(GenerationConnectionLost, ASavingsRunWhoseLastSaveLosesTheServerReportsTheLoss)
{
    menuAction(u"acCliCtasMov"_qs)->Execute();
    auto* window = mainWindow().findChild<TwndCliCtasMovCA*>();
    ASSERT_NE(window, nullptr);
    window->DoSearch(true);
    ASSERT_GE(window->tbCliCtas->RecordCount(), 1);
    // With a single account selected, the first save is also the last, so no later account can
    // bring the loss to light in its place.
    window->grdBrowser()->selectRow(0);
    ASSERT_EQ(window->SelectedCtaIDs().size(), 1);
    const TDateTime imputed = window->GetFecImput();

    bool stopped = false;
    const TClientDataSet::RemoteEvent envelope = MDC().tbCbte->BeforeApplyUpdates;
    // The handler already set runs first with the same arguments, and the server stops after it,
    // so the save that follows is the call that finds no server.
    MDC().tbCbte->BeforeApplyUpdates = [&](TClientDataSet& vouchers, Variant& ownerData) {
        envelope(vouchers, ownerData);
        stopped = server().stop();
    };
    messageBoxes().boxes.clear();
    messageBoxes().answers = {mrYes};
    QString failure;
    try {
        window->acGenCtaEstimulo->Execute();
    } catch (const EConnectionLost& lost) {
        failure = lost.message();
    }
    // Put back before any ASSERT can leave the test, because the replacement refers to local
    // variables that end with it.
    MDC().tbCbte->BeforeApplyUpdates = envelope;
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << failure.toStdString();
    ASSERT_EQ(messageBoxes().boxes.size(), 1) << messageBoxes().boxes.last().text.toStdString();
    EXPECT_TRUE(window->pnlGenerar->isEnabled());
    const QString day = u"%1-%2-%3"_qs.arg(imputed.day()).arg(imputed.month()).arg(imputed.year());
    const QString log = profileLog(u"Estímulo caja de ahorro_%1.log"_qs.arg(day));
    // The loss is logged after a colon as the reason for the failed save, and the closing count is
    // 0 because no voucher was saved.
    EXPECT_TRUE(log.contains(u": Se perdió la conexión con el servidor de aplicaciones."_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"-------------------------Comprobantes Generados: 0-----------"_qs)) << log.toStdString();
}

// Service vouchers alike: a save that loses the server ends the run on it.
TEST_F(GenerationConnectionLost, AServicesRunWhoseSaveLosesTheServerReportsTheLoss)
{
    // The definition and the member are looked up instead of fixed by id. The member must have a
    // service with an amount above zero under that definition; if there is none, the ASSERT below
    // ends the test.
    const int definition = serverDatabase().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 83"_qs).toInt();
    const int member = serverDatabase()
                           .scalar(u"SELECT MIN(CLI_ID) FROM CLI_SERVICIOS WHERE CBTEDEF_ID = ? AND IMPORTE > 0"_qs,
                                   {definition})
                           .toInt();
    ASSERT_GT(member, 0);
    bool stopped = false;
    const TClientDataSet::RemoteEvent envelope = MDC().tbCbte->BeforeApplyUpdates;
    MDC().tbCbte->BeforeApplyUpdates = [&](TClientDataSet& vouchers, Variant& ownerData) {
        envelope(vouchers, ownerData);
        stopped = server().stop();
    };
    QString failure;
    try {
        // Called on the data module without a window, so there are no message boxes to check. One
        // member means one save, the one that loses the server.
        MDC().GenerateServicios(definition, -1, 2, 2, -1, -1, TDateTime::encodeDate(2026, 11, 1),
                                TDateTime::encodeDate(2026, 11, 3), false, Variant(VariantArray{member}));
    } catch (const EConnectionLost& lost) {
        failure = lost.message();
    }
    MDC().tbCbte->BeforeApplyUpdates = envelope;
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << failure.toStdString();
}

// The same for membership fees: the member whose fee was saved keeps it, the
// next one is never reported as generated.
TEST_F(GenerationConnectionLost, AFeeRunWhoseServerStopsHalfwayKeepsTheFeeItSavedLogsItAndReportsTheLoss)
{
    VariantArray members;
    // The order matters: the first member in the list is the one whose fee is expected to be saved
    // before the stop.
    serverDatabase().select(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI IN ('A000001', 'A000002') ORDER BY COD_CLI"_qs,
                            {}, [&](const QSqlQuery& row) { members.append(row.value(0).toInt()); });
    ASSERT_EQ(members.size(), 2);
    const TDateTime period = TDateTime::encodeDate(2026, 11, 1);
    bool stopped = false;
    // Count 1 arrives when the first fee is done, so the server is gone before the second member's
    // turn.
    MDC().OnCuotasProgress = [&](QObject*, int count) {
        if (count == 1 && !stopped)
            stopped = server().stop();
    };
    QString failure;
    try {
        MDC().GenerateCuotasSociales(-1, 2, 2, period, TDateTime::encodeDate(2026, 11, 3), Variant(members));
    } catch (const EConnectionLost& lost) {
        failure = lost.message();
    }
    // The handler refers to the local stopped flag, so it is removed before the test can end.
    MDC().OnCuotasProgress = nullptr;
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << failure.toStdString();
    // The file name carries the month and year of period, here 11-2026.
    const QString log = profileLog(u"Cuotas_sociales_11-2026.log"_qs);
    EXPECT_TRUE(log.contains(u"-------------------------Cuotas Generadas: 1"_qs)) << log.toStdString();
    // Two members were asked for and one fee must exist for the period: the first stays saved, and
    // the second left no row.
    EXPECT_EQ(serverDatabase()
                  .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE "
                          "d.PRC_ID = 2 AND c.FEC_IMPUT = ?"_qs,
                          {SqlDialect::dateText(period)})
                  .toInt(),
              1);
}

} // namespace GenerationConnectionLostTest

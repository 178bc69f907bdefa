#include "ClerkOverTlsFixture.h"

#include "midas/ConnectionErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/credit/uCliCtasMovCA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/SqlDialect.h"
#include "vcl/grid/GridTableView.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace GenerationConnectionLostTest {

constexpr int Stimulus = 22;

// The administrator generates the demo members' savings interest; the
// server goes away after the first account's voucher.
class GenerationConnectionLost : public ClerkOverTlsFixture
{
protected:
    bool logsInAsAdmin() const override { return true; }

    QString logText(const QString& name) const
    {
        QFile file(QDir(UserSession().ProfileDir).filePath(name));
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
    }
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
    ASSERT_GE(window->tbCliCtas->RecordCount(), 2);
    GridTableView& grid = *window->grdBrowser();
    grid.selectAll();
    ASSERT_EQ(window->SelectedCtaIDs().size(), window->tbCliCtas->RecordCount());
    const TDateTime imputed = window->GetFecImput();

    bool stopped = false;
    MDC().OnCajaAhorroProgress = [&](QObject*, int count) {
        window->GenProgress(count);
        if (count == 1 && !stopped)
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
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << failure.toStdString();
    ASSERT_EQ(messageBoxes().boxes.size(), 1) << messageBoxes().boxes.last().text.toStdString();
    EXPECT_EQ(messageBoxes().boxes[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_TRUE(window->pnlGenerar->isEnabled());

    const QString day = u"%1-%2-%3"_qs.arg(imputed.day()).arg(imputed.month()).arg(imputed.year());
    const QString log = logText(u"Estímulo caja de ahorro_%1.log"_qs.arg(day));
    EXPECT_TRUE(log.contains(u"-------------------------Comprobantes Generados: 1-----------"_qs)) << log.toStdString();
    EXPECT_EQ(serverDatabase()
                  .scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ? AND FEC_IMPUT = ?"_qs,
                          {Stimulus, SqlDialect::dateText(imputed)})
                  .toInt(),
              1);
}

} // namespace GenerationConnectionLostTest

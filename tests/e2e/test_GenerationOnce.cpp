/*
 * Runs the generation of fees and services through the client's data module and checks its outcome
 * in the server database and in the run's log file. Each test swaps the voucher dataset's
 * BeforeApplyUpdates handler for one that calls the saved handler first and then interferes, by
 * inserting a rival voucher or stopping the server, so the trouble falls between the run's
 * preparation of a save and the save itself. The saved handler goes back before the checks,
 * because the replacements capture locals of the test by reference and a failed ASSERT leaves the
 * test at once.
 */
#include "ClerkOverTlsFixture.h"

#include "midas/ClientDataSet.h"
#include "midas/ConnectionErrors.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/SqlDialect.h"

#include <QDir>
#include <QSqlQuery>

namespace GenerationOnceTest {

// Both are values of CBTE_DEF.PRC_ID, by which the queries below pick the voucher definitions of a
// process.
constexpr int FeeProcess = 2;
constexpr int ServicesProcess = 83;

// The administrator generates fees and services of November 2026 for demo
// members, as a second clerk may at the same time.
class GenerationOnce : public ClerkOverTlsFixture
{
protected:
    bool logsInAsAdmin() const override { return true; }

    // The codes go into the IN list as SQL text, so they must arrive quoted and separated by
    // commas. Sorting by code makes keys[0] the member of the lowest code; a code without a row is
    // just absent, which is why callers check the size.
    VariantArray members(const QString& codes)
    {
        VariantArray keys;
        serverDatabase().select(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI IN (%1) ORDER BY COD_CLI"_qs.arg(codes), {},
                                [&](const QSqlQuery& row) { keys.append(row.value(0).toInt()); });
        return keys;
    }

    // Counts in the server's tables, not in the client's dataset, so a fee inserted by the test
    // and one saved by the run count alike. Vouchers in state 0 are left out.
    int feesOf(int member)
    {
        return serverDatabase()
            .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.PRC_ID = ? "
                    "AND c.ID = ? AND c.FEC_IMPUT = ? AND c.CBTE_EST_ID <> 0"_qs,
                    {FeeProcess, member, SqlDialect::dateText(Period)})
            .toInt();
    }

    // Ends on the lost connection the run raises; its message.
    template <class Run> QString lostConnectionOf(Run run)
    {
        // Any other exception passes through and fails the test. An empty result means that the
        // run ended without losing the connection.
        try {
            run();
        } catch (const EConnectionLost& lost) {
            return lost.message();
        }
        return QString();
    }

    // Fees are matched on this exact date in FEC_IMPUT, so the inserted voucher and the run must
    // both use it. Its month and year also appear in the log's name, 11-2026.
    static inline const TDateTime Period = TDateTime::encodeDate(2026, 11, 1);
    static inline const TDateTime Issued = TDateTime::encodeDate(2026, 11, 3);
};

// Another clerk's run saves the first member's fee between this run's
// question and its save: the server refuses this one, the run logs the fee
// that exists, as when it is found beforehand, and bills the next member.
TEST_F(GenerationOnce, AFeeAnotherClerkSavedMeanwhileIsLoggedNotBilledTwice)
{
    const VariantArray keys = members(u"'A000001', 'A000002'"_qs);
    ASSERT_EQ(keys.size(), 2);
    qint64 others = 0;
    const TClientDataSet::RemoteEvent envelope = MDC().tbCbte->BeforeApplyUpdates;
    MDC().tbCbte->BeforeApplyUpdates = [&](TClientDataSet& vouchers, Variant& ownerData) {
        envelope(vouchers, ownerData);
        // Only the first save meets a rival. It finds others at 0 and inserts the voucher; the
        // next member's save finds the new id there and goes through undisturbed.
        if (others != 0)
            return;
        // The definition and type come from the same CBTE_DEF process the run bills, and the state
        // is 1, so feesOf counts this row. The returned CBTE_ID is the number the log must quote
        // later.
        others = serverDatabase()
                     .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                      "FEC_IMPUT, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT "
                                      "CBTEDEF_ID, CBTETIPO_ID, 1, ?, ?, ?, 0, 0, 'X', 1900, 1900, (SELECT MIN(USR_ID) "
                                      "FROM USUARIOS) FROM CBTE_DEF WHERE PRC_ID = ?"_qs,
                                      {keys[0].toInt(), SqlDialect::dateText(Issued), SqlDialect::dateText(Period),
                                       FeeProcess},
                                      u"CBTE_ID"_qs)
                     .toLongLong();
    };
    MDC().GenerateCuotasSociales(-1, 2, 2, Period, Issued, Variant(keys));
    MDC().tbCbte->BeforeApplyUpdates = envelope;
    // Still 0 if the handler never inserted anything, in which case the checks below would prove
    // nothing about the conflict.
    ASSERT_GT(others, 0);

    // The one fee of the first member is the inserted one; 2 would mean the run had billed it
    // again. The second member's fee can only come from the run.
    EXPECT_EQ(feesOf(keys[0].toInt()), 1);
    EXPECT_EQ(feesOf(keys[1].toInt()), 1);
    const QString log = profileLog(u"Cuotas_sociales_11-2026.log"_qs);
    EXPECT_TRUE(log.contains(u"La cuota existe. Consulte el cbte CID:%1"_qs.arg(others))) << log.toStdString();
    // Two members were handled but one fee was generated: the refused save counts as processed,
    // not as generated.
    EXPECT_TRUE(log.contains(u"-------------------------Registros procesados: 2\n"_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"-------------------------Cuotas Generadas: 1\n"_qs)) << log.toStdString();
}

// The connection lost while the last member's fee is being saved ends the
// run on that message, the member named in the log and counted as processed;
// the clerk is never told the fees were generated.
TEST_F(GenerationOnce, AFeeRunWhoseLastSaveLosesTheServerReportsTheLoss)
{
    const VariantArray keys = members(u"'A000001'"_qs);
    ASSERT_EQ(keys.size(), 1);
    bool stopped = false;
    const TClientDataSet::RemoteEvent envelope = MDC().tbCbte->BeforeApplyUpdates;
    MDC().tbCbte->BeforeApplyUpdates = [&](TClientDataSet& vouchers, Variant& ownerData) {
        envelope(vouchers, ownerData);
        // Stopping only after the saved handler has run leaves the request itself to meet the
        // stopped server. The result is kept so that the test can tell a real stop from a handler
        // that never ran.
        stopped = server().stop();
    };
    const QString failure =
        lostConnectionOf([&] { MDC().GenerateCuotasSociales(-1, 2, 2, Period, Issued, Variant(keys)); });
    MDC().tbCbte->BeforeApplyUpdates = envelope;
    ASSERT_TRUE(stopped);
    // Only the beginning is compared, so further detail after the sentence is accepted.
    EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << failure.toStdString();
    const QString log = profileLog(u"Cuotas_sociales_11-2026.log"_qs);
    // The leading colon requires the message to follow other text in the log instead of standing
    // alone.
    EXPECT_TRUE(log.contains(u": Se perdió la conexión con el servidor de aplicaciones."_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"-------------------------Registros procesados: 1\n"_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"-------------------------Cuotas Generadas: 0\n"_qs)) << log.toStdString();
}

// A services run that a lost connection ends counts the member it was on.
TEST_F(GenerationOnce, AServicesRunEndedByTheServerCountsTheMemberItWasOn)
{
    // Definition and member are looked up instead of fixed, so the test follows the demo data. MIN
    // yields NULL when nothing matches, hence the check that a real member was found before
    // anything is generated.
    const int definition = serverDatabase()
                               .scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs, {ServicesProcess})
                               .toInt();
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
    const QString failure = lostConnectionOf([&] {
        MDC().GenerateServicios(definition, -1, 2, 2, -1, -1, Period, Issued, false, Variant(VariantArray{member}));
    });
    MDC().tbCbte->BeforeApplyUpdates = envelope;
    ASSERT_TRUE(stopped);
    ASSERT_FALSE(failure.isEmpty());
    QString log;
    // The name of this log is not assumed. The pattern would also match the fees log of the same
    // month, Cuotas_sociales_11-2026.log, so the heading inside decides; without a match log stays
    // empty and the checks below fail.
    for (const QString& name : QDir(UserSession().ProfileDir).entryList({u"*_11-2026.log"_qs}))
        if (const QString text = profileLog(name); text.contains(u"Log de Generación de Servicios"_qs))
            log = text;
    // The closing dash pins the whole number: "1-" cannot match a count of 10 or 12, as a bare "1"
    // would.
    EXPECT_TRUE(log.contains(u"-------------------------Registros procesados: 1-"_qs)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"-------------------------Comprobantes Generados: 0-"_qs)) << log.toStdString();
}

} // namespace GenerationOnceTest

/*
 * Legalizations of sheets sold to notaries are saved, listed, notified to a simulated registry and
 * annulled here, then compared with what the database holds. The fixture logs a clerk in and keeps
 * the session id that the numbered calls to rdmMDC need. Vouchers are stored beneath those calls,
 * header and legalization row in one write transaction, so a test can also do it from its own
 * connection. The registry's refused series are set through a static function and outlive a
 * fixture object, which is why they are cleared before and after each database test. Those tests
 * run once for each backend, while the sheet key test needs no database.
 */
#include "server/vouchers/LegalizationCalls.h"

#include "common/Exceptions.h"
#include "common/LegalizationSheet.h"
#include "reports/ReportProvidersTest.h"
#include "server/vouchers/LegalizationProviders.h"
#include "server/vouchers/SimulatedNotaryRegistry.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "packet/ApplyResult.h"

#include <QMutex>
#include <QThread>

namespace LegalizationsTests {

using namespace AppServerTestSupport;

// The demo's notaries: the holder ESC001 bought sheets A101B, A102B, A103B
// and 300; the adscript ESC002 bought A201B and A202B.
class LegalizationsTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the login below already uses db() and m_modules.
        ReportProvidersTest::SetUp();
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        m_holder = client(u"ESC001"_qs);
        m_adscript = client(u"ESC002"_qs);
        m_article = db().scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'FOJALEG'"_qs).toInt();
        // A code that finds no client gives 0, so these checks stop the test at once when the demo
        // data is not there, instead of letting later refusals mislead.
        ASSERT_GT(m_holder, 0);
        ASSERT_GT(m_article, 0);
        SimulatedNotaryRegistry::SetRefusedSeries({});
    }
    void TearDown() override
    {
        SimulatedNotaryRegistry::SetRefusedSeries({});
        ReportProvidersTest::TearDown();
    }

    // A null result converts to 0, which callers can take as no such client.
    int client(const QString& code)
    {
        return db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {code}).toInt();
    }

    // The arguments come by value, so putting the session id in front leaves the caller's list
    // alone: mdc(97, {AB, 101}) sends the session id, AB and 101.
    Variant mdc(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    // Saves a legalization voucher of the notary with its row as the client
    // sends it; the refusal, or empty when it was stored.
    QString legalize(Database& database, int notary, const QString& series, const QString& number,
                     qint64* saved = nullptr)
    {
        // The row goes as plain data, not as a delta: isDelta is turned off and the row states
        // that add() recorded are cleared afterwards. CLI_FACT_ID 999 and the forged HASH_ID are
        // there to prove that the server does not take them from the client.
        ProviderDelta row(*LegalizationRowProvider(false));
        row.packet.isDelta = false;
        row.add(0, rsUnmodified,
                {{u"CBTE_LEGAL_ID"_qs, -1}, {u"LEG_SERIE"_qs, series}, {u"LEG_NRO"_qs, number},
                 {u"DOC_SERIE"_qs, u"S/S"_qs}, {u"DOC_NRO"_qs, u"5501"_qs}, {u"NRO_MATRICULA"_qs, u"1234"_qs},
                 {u"NRO_REGISTRO"_qs, u"45"_qs}, {u"CLI_FACT_ID"_qs, 999}, {u"HASH_ID"_qs, u"forged"_qs}});
        row.packet.levels[0].rowStates.clear();
        try {
            database.writeTransaction([&] {
                // The header comes first because the legalization row needs its CBTE_ID. Its user
                // is the lowest USR_ID, and the test of the user's lists counts on that when it
                // picks whose legalizations to read.
                const qint64 cbte =
                    database
                        .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID) "
                                         "SELECT CBTEDEF_ID, 1, ?, '2026-12-15', (SELECT MIN(USR_ID) FROM USUARIOS) "
                                         "FROM CBTE_DEF WHERE PRC_ID = 130"_qs,
                                         {notary}, u"CBTE_ID"_qs)
                        .toLongLong();
                StoreVoucherLegalization(database, cbte, row.packet);
                // Reached only when the row was accepted, so after a refusal the caller's variable
                // keeps its earlier value.
                if (saved)
                    *saved = cbte;
            });
        } catch (const Exception& error) {
            // The text itself is returned so that tests can tell one refusal from another, not
            // just success from failure.
            return error.message();
        }
        return QString();
    }

    // A column name cannot be bound as a parameter, so it is pasted into the SQL; pass only fixed
    // names, as the tests here do. The CBTE_ID is bound.
    QVariant stored(qint64 cbte, const QString& column)
    {
        return db().scalar(u"SELECT %1 FROM CBTE_LEGAL WHERE CBTE_ID = ?"_qs.arg(column), {cbte});
    }

    // The number is looked up within definition 1 only. An invoice that is not found gives 0, the
    // same value call 90 answers for a sheet the notary did not buy.
    qint64 invoiceNumbered(int number)
    {
        return db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_NRO = ? AND CBTEDEF_ID = 1"_qs, {number}).toLongLong();
    }

    ConnectionSession m_session;
    QString m_sessionId;
    int m_holder = 0;
    int m_adscript = 0;
    int m_article = 0;
};

// With two letters the first leads and the second closes, so AB and 1234 give A1234B. A single
// letter only leads, a series of three letters is left out of the key, and blanks around either
// part are dropped.
TEST(LegalizationSheetKey, TheSeriesLettersGoAroundTheNumber)
{
    const struct
    {
        const char* series;
        const char* number;
        const char* key;
    } cases[] = {{"AB", "1234", "A1234B"}, {"A", "123", "A123"}, {"ABC", "123", "123"},
                 {"", "77", "77"},         {" AB ", " 12 ", "A12B"}};
    for (const auto& c : cases)
        EXPECT_EQ(LegalizationSheetKey(QString::fromLatin1(c.series), QString::fromLatin1(c.number)),
                  QString::fromLatin1(c.key))
            << c.series << " " << c.number;
    // The picker splits a sold sheet back: the letters around the number.
    const struct
    {
        const char* sold;
        const char* series;
        const char* number;
    } splits[] = {{"A123B", "AB", "123"}, {"300", "", "300"}, {"A123", "A", "123"}, {"123B", "", "123B"}};
    // A sheet that starts with a digit has no series to take off, so 123B stays whole as the
    // number.
    for (const auto& c : splits) {
        const SheetNumber sheet = SplitSheetNumber(QString::fromLatin1(c.sold));
        EXPECT_EQ(sheet.Serie, QString::fromLatin1(c.series)) << c.sold;
        EXPECT_EQ(sheet.Nro, QString::fromLatin1(c.number)) << c.sold;
        // Joining the parts again must give the sold text back, otherwise a sheet chosen in the
        // picker would not match its sale.
        EXPECT_EQ(LegalizationSheetKey(sheet.Serie, sheet.Nro), QString::fromLatin1(c.sold)) << c.sold;
    }
}

// A sheet is legalized only when it was sold to the voucher's notary, once
// while that legalization stands; the invoice and key are the server's.
TEST_P(LegalizationsTest, ASheetSoldToTheNotaryIsLegalizedOnceWhileItStands)
{
    qint64 first = 0;
    // The series is sent in lower case and still has to match the sale, which is why the stored
    // key is A101B.
    ASSERT_EQ(legalize(db(), m_holder, u"ab"_qs, u"101"_qs, &first), QString());
    EXPECT_EQ(stored(first, u"LEG_CLAVE"_qs).toString(), u"A101B"_qs);
    EXPECT_EQ(stored(first, u"CLI_FACT_ID"_qs).toLongLong(), invoiceNumbered(9101)) << "not the 999 sent";
    EXPECT_TRUE(stored(first, u"HASH_ID"_qs).isNull()) << "only the registry stamps the hash";

    const struct
    {
        const char* what;
        int notary;
        const char* series;
        const char* number;
        QString refusal;
    } refused[] = {
        {"legalized", 0, "AB", "101", u"La legalización Nº: AB-101 ya se encontraba anteriormente legalizada."_qs},
        {"sold to another notary", 0, "AB", "201", u"La legalización Nº: AB-201 no se encontró o no está facturada"_qs},
        {"never sold", 0, "AB", "999", u"La legalización Nº: AB-999 no se encontró o no está facturada"_qs},
        {"no number", 0, "AB", " ", u"La serie y número de la foja de legalización son requeridos."_qs},
    };
    // Each attempt is made as the holder, so AB-201, which the adscript bought, gets the same
    // refusal as AB-999, which nobody bought. A number made of one blank counts as missing.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(legalize(db(), m_holder, QString::fromLatin1(c.series), QString::fromLatin1(c.number)), c.refusal);
    }
    EXPECT_EQ(legalize(db(), m_holder, QString(), u"300"_qs), QString()) << "a sheet sold without series";
    // The same sheet passes for the notary who bought it, so the refusal above came from the buyer
    // and not from the sheet.
    EXPECT_EQ(legalize(db(), m_adscript, u"AB"_qs, u"201"_qs), QString());

    // Call 97 tells whether a sheet is already legalized. It takes series and number apart, while
    // call 90 below takes the joined key and answers the invoice that sold the sheet to that
    // notary, or 0.
    EXPECT_TRUE(mdc(97, {u"AB"_qs, u"101"_qs}).toBool());
    EXPECT_FALSE(mdc(97, {u"AB"_qs, u"102"_qs}).toBool());
    EXPECT_EQ(mdc(90, {m_holder, u"A102B"_qs, 1, 0, m_article}).toInt64(), invoiceNumbered(9101));
    EXPECT_EQ(mdc(90, {m_holder, u"A201B"_qs, 1, 0, m_article}).toInt64(), 0);

    // Applied alone, without its voucher's checks, a row is refused.
    ProviderEngine engine(db());
    // The row goes straight to the provider, encoded to bytes and decoded again. Sheet AB-103 was
    // sold to the holder and is still free, so the message is checked to make sure the refusal is
    // about the absent voucher.
    const ApplyResult alone = engine.applyUpdates(
        m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbteLeg"_qs),
        decodePacket(InsertDelta(*LegalizationRowProvider(false),
                                 {{{u"CBTE_ID"_qs, first}, {u"LEG_SERIE"_qs, u"AB"_qs}, {u"LEG_NRO"_qs, u"103"_qs}}})
                         .toBytes()),
        -1, ApplyRequest{1, {}, u"PC-CAJA-1"_qs});
    ASSERT_FALSE(alone.errors.isEmpty());
    EXPECT_EQ(alone.errors.front().message, u"La legalización se graba con su comprobante."_qs);

    // The first element is false when the annulment went through, the opposite of call 93, where
    // true means accepted.
    ASSERT_FALSE(AnnulVoucher(db(), 1, first)[0].toBool());
    EXPECT_FALSE(stored(first, u"FEC_ANUL"_qs).isNull());
    EXPECT_FALSE(mdc(97, {u"AB"_qs, u"101"_qs}).toBool()) << "an annulled legalization frees its sheet";
    EXPECT_EQ(legalize(db(), m_holder, u"AB"_qs, u"101"_qs), QString());
}

// The sheets a notary can still legalize, and the user's lists.
TEST_P(LegalizationsTest, TheListsShowWhatIsSoldAndWhatIsPending)
{
    qint64 notified = 0;
    ASSERT_EQ(legalize(db(), m_holder, u"AB"_qs, u"101"_qs, &notified), QString());
    ASSERT_EQ(legalize(db(), m_holder, u"AB"_qs, u"102"_qs), QString());
    // The holder bought four sheets and two are now legalized, so 300 and A103B remain; the
    // adscript's sheets must not appear.
    const DataPacket sheets =
        read(u"rdmMDC"_qs, u"prCliFactLeg"_qs,
             {{"CLI_ID", m_holder}, {"NRO_SERIE", Variant::null()}, {"DEP_ID", 1}, {"USR_ID", 1}, {"ART_ID", m_article}});
    QStringList numbers = ColumnTexts(sheets, u"NUMERO_SERIE"_qs);
    // The order of the list is not under test. Once sorted, 300 comes before A103B because digits
    // sort before letters.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{u"300"_qs, u"A103B"_qs}));
    // Notifying sheet 101 takes it off the pending list but not off the full one, hence two rows
    // in the first list below and only 102 in the second.
    ASSERT_TRUE(mdc(93, {notified})[0].toBool());

    // The lowest id is the user legalize() puts on its vouchers; the highest stands for somebody
    // else.
    SessionUser first;
    first.userId = db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    SessionUser other;
    other.userId = db().scalar(u"SELECT MAX(USR_ID) FROM USUARIOS"_qs).toInt();
    EXPECT_EQ(ColumnTexts(read(u"rdmMDQ"_qs, u"prCbtesLeg"_qs, {}, {}, {}, &first), u"LEG_NRO"_qs).size(), 2);
    EXPECT_EQ(ColumnTexts(read(u"rdmMDQ"_qs, u"prCbtesLegPend"_qs, {}, {}, {}, &first), u"LEG_NRO"_qs),
              QStringList{u"102"_qs});
    EXPECT_EQ(ColumnTexts(read(u"rdmMDQ"_qs, u"prCbtesLeg"_qs, {}, {}, {}, &other), u"LEG_NRO"_qs), QStringList{})
        << "another user's legalizations";
}

// The registry accepts a live legalization once, stamping it; it refuses its
// refused series, a second notification and an annulled voucher.
TEST_P(LegalizationsTest, TheRegistryStampsALiveLegalizationOnce)
{
    qint64 accepted = 0, refusedSeries = 0;
    ASSERT_EQ(legalize(db(), m_holder, u"AB"_qs, u"101"_qs, &accepted), QString());
    ASSERT_EQ(legalize(db(), m_holder, QString(), u"300"_qs, &refusedSeries), QString());
    // No sheet of series ZZ was sold, so legalize() would refuse it. Sheet 300 is legalized first
    // and its series is then changed in the table.
    db().exec(u"UPDATE CBTE_LEGAL SET LEG_SERIE = 'ZZ' WHERE CBTE_ID = ?"_qs, {refusedSeries});
    // Given in lower case although the row holds ZZ, so the registry has to compare series without
    // regard to case.
    SimulatedNotaryRegistry::SetRefusedSeries({u"zz"_qs});

    // The reply holds the outcome and then a text, which on success includes the hash stored with
    // the row.
    const Variant reply = mdc(93, {accepted});
    EXPECT_TRUE(reply[0].toBool()) << qPrintable(reply[1].toString());
    const QString hash = stored(accepted, u"HASH_ID"_qs).toString();
    EXPECT_EQ(hash.size(), 64);
    EXPECT_TRUE(reply[1].toString().contains(hash));
    EXPECT_FALSE(stored(accepted, u"FEC_ENVIO"_qs).isNull());

    const Variant again = mdc(93, {accepted});
    EXPECT_FALSE(again[0].toBool());
    EXPECT_TRUE(again[1].toString().contains(u"ya fue notificada"_qs));
    const Variant series = mdc(93, {refusedSeries});
    EXPECT_FALSE(series[0].toBool());
    EXPECT_EQ(series[1].toString(), u"Registro de prueba: la serie ZZ no es aceptada."_qs);
    // A refusal leaves the sending date empty, so the legalization does not pass for a notified
    // one.
    EXPECT_TRUE(stored(refusedSeries, u"FEC_ENVIO"_qs).isNull());

    // The series is accepted again before annulling, so that the refusal checked below can only
    // come from the annulment.
    SimulatedNotaryRegistry::SetRefusedSeries({});
    ASSERT_FALSE(AnnulVoucher(db(), 1, refusedSeries)[0].toBool());
    EXPECT_EQ(mdc(93, {refusedSeries})[1].toString(), u"Registro de prueba: la legalización está anulada."_qs);
}

// Two clerks legalizing one sheet at once: one saves.
TEST_P(LegalizationsTest, TwoClerksLegalizingOneSheetGiveOneSave)
{
    QMutex lock;
    QStringList outcomes;
    QList<QThread*> threads;
    // The lambdas capture by reference, which holds because both threads are waited for before
    // this function returns.
    for (int clerk = 0; clerk < 2; ++clerk)
        threads.append(QThread::create([&] {
            // A Qt database connection may be used only in the thread that opened it, so each
            // clerk opens one of its own.
            Database own(dbSettings());
            const QString outcome = legalize(own, m_holder, u"AB"_qs, u"103"_qs);
            // Taken after the save, the lock protects the shared list only and does not put the
            // two legalizations in turn.
            QMutexLocker locked(&lock);
            outcomes.append(outcome);
        }));
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // A QThread must not be destroyed while it runs, so it is waited for before the delete.
        thread->wait();
        delete thread;
    }
    // Either clerk may win. Sorting puts the empty text of the successful save first, whatever the
    // order of finishing.
    outcomes.sort();
    EXPECT_EQ(outcomes,
              (QStringList{QString(), u"La legalización Nº: AB-103 ya se encontraba anteriormente legalizada."_qs}));
}

// The demo's sheet invoices are owed on the notaries' accounts. A database
// made before, where they were settled with no receipt, takes the same; an
// invoice paid meanwhile stays.
TEST_P(LegalizationsTest, TheSheetInvoicesAreOwed)
{
    // Joins the header's balance and the sum of its lines in one text, such as "6000 6000", so one
    // comparison shows that both agree.
    const auto owed = [&](int number) {
        const qint64 invoice = invoiceNumbered(number);
        return u"%1 %2"_qs
            .arg(db().scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice}).toDouble())
            .arg(db().scalar(u"SELECT SUM(SALDO) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {invoice}).toDouble());
    };
    EXPECT_EQ(owed(9101), u"6000 6000"_qs);
    EXPECT_EQ(owed(9102), u"3000 3000"_qs);

    // Brings back the older state: header and lines at zero with no imputation to account for it.
    for (const int number : {9101, 9102}) {
        const qint64 invoice = invoiceNumbered(number);
        db().exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {invoice});
        db().exec(u"UPDATE CBTE_DET SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {invoice});
    }
    const qint64 paid = invoiceNumbered(9102);
    // Gives 9102 alone an imputation for its full amount, which marks it as really paid. The first
    // three binds fill the three voucher columns and the fourth picks the row.
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID) "
              "SELECT ?, ?, ?, IMPORTE, 1, ID FROM CBTES WHERE CBTE_ID = ?"_qs,
              {paid, paid, paid, paid});
    // With the recorded version set back to 2, MigrateCore runs the later steps of this module
    // again. They must restore 9101 to 6000 and leave 9102 at zero.
    db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'legalizations'"_qs);
    MigrateCore(db());
    EXPECT_EQ(owed(9101), u"6000 6000"_qs);
    EXPECT_EQ(owed(9102), u"0 0"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, LegalizationsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LegalizationsTests

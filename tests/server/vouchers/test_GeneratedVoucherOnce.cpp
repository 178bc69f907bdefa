/*
 * Stores vouchers through the voucher provider and checks that a generated one is refused when a
 * live voucher already holds its place, with a message carrying that voucher's key. The save
 * helper builds an inserted row and the edit helper an original and modified pair; both hand their
 * delta to one routine that runs the provider engine and reduces the result to its first error
 * text, or an empty string. Tests therefore compare plain strings. The clerk's id, read during
 * set-up, goes into the saved rows and the apply requests. The last test runs the same save from
 * several threads, each on its own connection.
 */
#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"

#include <QMutex>
#include <QThread>

#include <latch>

namespace GeneratedVoucherOnceTests {

using namespace AppServerTestSupport;

// These ids must exist in the prepared database, since no test here creates them. The fee cases
// save without a process and are still refused, whereas a services voucher counts as generated
// only when it carries its process.
constexpr int FeeDefinition = 9;
constexpr int ServicesDefinition = 35;
constexpr int Stimulus = 22;
constexpr int SavingsProcess = 27;
constexpr int ServicesProcess = 83;

// Vouchers saved as the generators save them, header and amount only.
class GeneratedVoucherOnceTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        // Looked up after the base set-up, which has to provide the database and its users first.
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    }

    // The same declaration builds the delta and applies it, so the columns of both agree.
    const ProviderDecl& vouchers() const { return m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs); }

    int member(const char16_t* code)
    {
        return db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {QString::fromUtf16(code)}).toInt();
    }

    // Inserts a new account on every call, owned by A000001. A test comparing two vouchers of one
    // account must call it once and reuse the id.
    int savingsAccount()
    {
        return db()
            .insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) "
                             "VALUES (1, ?, 302, 'Caja de ahorro de prueba', 1, '2026-01-01')"_qs,
                             {member(u"A000001")}, u"CTA_ID"_qs)
            .toInt();
    }

    // The imputed date is also used as the issue date. Process and account default to null, so a
    // fee can be written with its first three values alone.
    struct Voucher
    {
        int definition;
        int party;
        TDateTime imputed;
        Variant process = Variant::null();
        Variant account = Variant::null();
    };

    // The refusal of the save, empty when it saved; the key it took.
    std::string save(const Voucher& voucher, qint64* saved = nullptr, Database* database = nullptr)
    {
        // The key goes in as -1; the one really taken comes back in the changed values of the
        // apply result.
        ProviderDelta delta(vouchers());
        delta.add(0, rsInserted,
                  {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, voucher.definition}, {u"CBTE_EST_ID"_qs, -1},
                   {u"ID"_qs, voucher.party}, {u"CTA_ID"_qs, voucher.account}, {u"FEC_EMISION"_qs, voucher.imputed},
                   {u"FEC_IMPUT"_qs, voucher.imputed}, {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 0},
                   {u"CBTE_LETRA"_qs, u"X"_qs}, {u"IMPORTE"_qs, Currency()}, {u"SALDO"_qs, Currency()},
                   {u"PRC_ID"_qs, voucher.process}, {u"USR_ID"_qs, m_clerk}, {u"DISCRIMINA_IVA"_qs, u"N"_qs},
                   {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
        return outcome(delta, saved, database);
    }

    // Changes a stored voucher's columns as an edit does.
    std::string edit(qint64 cbteId, const Values& changes)
    {
        ProviderDelta delta(vouchers());
        // Read through the fixture's own connection, so the row must already be stored there.
        const Values stored = StoredValues(db(), vouchers(), u"CBTE_ID"_qs, Variant(cbteId));
        Values changed = stored;
        // Names are compared exactly, and a change to a column the stored row lacks is dropped
        // without notice.
        for (auto& [name, value] : changed)
            for (const auto& [changedName, changedValue] : changes)
                if (name == changedName)
                    value = changedValue;
        // The original row goes in directly before its modified copy, the pair describing one
        // update. Columns not named in the changes are equal in both.
        delta.add(0, rsOriginal, stored);
        delta.add(0, rsModified, changed);
        return outcome(delta, nullptr, nullptr);
    }

    // Runs on the given connection, or on the fixture's when it is null. Only the first error is
    // returned, and a refusal leaves the saved key untouched, so callers start theirs at 0.
    std::string outcome(const ProviderDelta& delta, qint64* saved, Database* database)
    {
        ProviderEngine engine(database ? *database : db());
        const ApplyResult result =
            engine.applyUpdates(vouchers(), delta.packet, -1, ApplyRequest{m_clerk, Variant(), u"PC-CAJA-1"_qs});
        if (!result.errors.isEmpty())
            return result.errors.front().message.toStdString();
        if (saved)
            for (const AppliedRowValues& row : result.changedValues)
                for (const auto& [name, value] : row.values)
                    if (row.level == 0 && name == u"CBTE_ID")
                        *saved = value.toInt64();
        return {};
    }

    int m_clerk = 0;
};

// The fixed year must match the dates written out in the SQL and expected texts below, such as
// 2026-07-01 for day(7, 1).
TDateTime day(int month, int day) { return TDateTime::encodeDate(2026, month, day); }

// A generated voucher whose place is taken by a live one is refused in the
// generator's own words, naming that one; another place, or a place whose
// voucher was annulled, is free, and a clerk's own voucher of a generated
// kind's definition is no generated one.
TEST_P(GeneratedVoucherOnceTest, ASecondGeneratedVoucherOfAPlaceIsRefusedNamingTheFirst)
{
    const int first = member(u"A000001");
    const int second = member(u"A000002");
    const int account = savingsAccount();
    const Variant savings(SavingsProcess);
    const Variant services(ServicesProcess);
    // The cases share one database with no clean-up between them, so each takes a month, member or
    // definition that no earlier case has filled. The fee is judged by month, 1 and 31 March
    // colliding, but the interest by day: 30 April and 1 May are both free.
    const struct
    {
        const char* what;
        Voucher stored;
        Voucher again;
        const char* refusal; // %1: the stored voucher's key
    } cases[] = {
        {"the member's fee of the same month", {FeeDefinition, first, day(3, 1)}, {FeeDefinition, first, day(3, 31)},
         "La cuota existe. Consulte el cbte CID:%1"},
        {"a fee of another month", {FeeDefinition, first, day(4, 1)}, {FeeDefinition, first, day(5, 1)}, ""},
        {"another member's fee", {FeeDefinition, first, day(6, 1)}, {FeeDefinition, second, day(6, 1)}, ""},
        {"the member's services of the month",
         {ServicesDefinition, first, day(3, 1), services},
         {ServicesDefinition, first, day(3, 1), services},
         "Ya se ha generado el comprobante en el período seleccionado. Consulte el cbte CID:%1"},
        {"a clerk's own voucher of the services definition",
         {ServicesDefinition, second, day(3, 1), services},
         {ServicesDefinition, second, day(3, 1)},
         ""},
        {"the account's interest of the same day",
         {Stimulus, first, day(3, 31), savings, account},
         {Stimulus, first, day(3, 31), savings, account},
         "Ya se ha generado un comprobante en la fecha seleccionada. Consulte el Cbte CID: %1"},
        {"the account's interest of the next day",
         {Stimulus, first, day(4, 30), savings, account},
         {Stimulus, first, day(5, 1), savings, account},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qint64 stored = 0;
        ASSERT_EQ(save(c.stored, &stored), "");
        // An empty refusal skips arg(), which would warn about a missing place marker.
        const QString expected = *c.refusal ? QString::fromUtf8(c.refusal).arg(stored) : QString();
        EXPECT_EQ(save(c.again), expected.toStdString());
    }

    // September is still free for this member. The edit comes before the annulment, to show that a
    // live fee doesn't collide with itself.
    qint64 fee = 0;
    ASSERT_EQ(save({FeeDefinition, second, day(9, 1)}, &fee), "");
    EXPECT_EQ(edit(fee, {{u"NOTA"_qs, u"Cobrar en ventanilla"_qs}}), "") << "an edit of the fee itself";
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {fee});
    EXPECT_EQ(save({FeeDefinition, second, day(9, 1)}), "") << "the annulled fee's month";
}

// A stored fee moved into a month whose fee exists is refused too.
TEST_P(GeneratedVoucherOnceTest, AFeeMovedOntoAnotherFeesMonthIsRefused)
{
    qint64 march = 0;
    qint64 april = 0;
    ASSERT_EQ(save({FeeDefinition, member(u"A000001"), day(3, 1)}, &march), "");
    ASSERT_EQ(save({FeeDefinition, member(u"A000001"), day(4, 1)}, &april), "");
    // The modified row carries 15 March, a month held by the fee of 1 March, so the message names
    // March's key and not April's own.
    EXPECT_EQ(edit(april, {{u"FEC_IMPUT"_qs, day(3, 15)}}), u"La cuota existe. Consulte el cbte CID:%1"_qs.arg(march).toStdString());
    // The refused edit must have written nothing. Ten characters keep just the date, whatever time
    // text follows it.
    EXPECT_EQ(db().scalar(u"SELECT FEC_IMPUT FROM CBTES WHERE CBTE_ID = ?"_qs, {april}).toString().left(10),
              u"2026-04-01"_qs);
}

// A two-monthly service billed in March bills April too: the save refuses
// April's voucher as the generator's own question does, and leaves May, and
// a member without a service, to their one month.
TEST_P(GeneratedVoucherOnceTest, AServiceVoucherIsOnceForThePeriodItsServiceBills)
{
    constexpr int TwoMonthly = 2;
    const int billed = member(u"A000001");
    const int withoutService = member(u"A000002");
    // The service has to exist before March is saved, and only the billed member is given one.
    db().exec(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, PERIODO_ID, IMPORTE, FEC_INI, FEC_FIN) "
              "VALUES (?, (SELECT MIN(ART_ID) FROM ARTICULOS), ?, ?, 1000, '2026-01-01', '2026-12-31')"_qs,
              {billed, ServicesDefinition, TwoMonthly});
    const Variant services(ServicesProcess);
    qint64 march = 0;
    ASSERT_EQ(save({ServicesDefinition, billed, day(3, 1), services}, &march), "");
    ASSERT_EQ(save({ServicesDefinition, withoutService, day(3, 1), services}), "");
    // The holder is the key of the voucher expected to fill the period, or 0 when it is free.
    // Order matters: April's refusal stores nothing, so May is judged against March alone.
    const struct
    {
        const char* what;
        int party;
        int month;
        qint64 holder;
    } cases[] = {
        {"April, inside March's two months", billed, 4, march},
        {"May, a new period", billed, 5, 0},
        {"April of a member without a service", withoutService, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked before the save, because a voucher stored by that save would itself fill the
        // period. The member without a service also has a March voucher, yet the answer for April
        // is 0.
        const Variant asked = callInSession(u"rdmMDC"_qs, 56,
                                            {c.party, ServicesDefinition, TwoMonthly,
                                             c.party == billed ? 60 : 30.5, day(c.month, 1)});
        EXPECT_EQ(asked.toInt64(), c.holder) << "the generator's question";
        const QString refusal =
            c.holder ? u"Ya se ha generado el comprobante en el período seleccionado. Consulte el cbte CID:%1"_qs.arg(c.holder)
                     : QString();
        EXPECT_EQ(save({ServicesDefinition, c.party, day(c.month, 1), services}), refusal.toStdString());
    }
}

// Two clerks saving one member's fee of a month at once: one saves, the
// other is refused naming it.
TEST_P(GeneratedVoucherOnceTest, TwoConcurrentSavesOfOneFeeLeaveOne)
{
    constexpr int Clerks = 4;
    const int party = member(u"A000001");
    QMutex lock;
    QStringList outcomes;
    std::latch ready(Clerks);
    QList<QThread*> threads;
    for (int i = 0; i < Clerks; ++i)
        threads.append(QThread::create([&] {
            // A Qt SQL connection may be used only in the thread that opened it, so each thread
            // opens its own here.
            Database own(db().settings());
            // All connections open before any saves, so the saves meet.
            ready.arrive_and_wait();
            QString outcome;
            // A thrown error becomes an outcome too, so it shows up in the final comparison
            // instead of escaping the thread.
            try {
                outcome = QString::fromStdString(save({FeeDefinition, party, day(7, 1)}, nullptr, &own));
            } catch (const Exception& error) {
                outcome = error.message();
            }
            // Taken only after the save has ended, so it guards the list without making the saves
            // take turns.
            QMutexLocker locked(&lock);
            outcomes.append(outcome);
        }));
    for (QThread* thread : threads)
        thread->start();
    // The threads use this function's locals by reference, so all must finish before it returns;
    // QThread::create leaves deleting them to the caller.
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    const qint64 saved = db()
                             .scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ? AND FEC_IMPUT = ?"_qs,
                                     {FeeDefinition, party, u"2026-07-01"_qs})
                             .toLongLong();
    // Counted separately, since the lowest key alone would not reveal a second stored fee.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ? AND FEC_IMPUT = ?"_qs,
                          {FeeDefinition, party, u"2026-07-01"_qs})
                  .toInt(),
              1);
    // Threads finish in no fixed order. Sorting puts the one empty outcome first, followed by the
    // three equal refusals, which is how the expected list is built.
    outcomes.sort();
    QStringList expected(Clerks - 1, u"La cuota existe. Consulte el cbte CID:%1"_qs.arg(saved));
    expected.prepend(QString());
    EXPECT_EQ(outcomes.join(u" | "_qs).toStdString(), expected.join(u" | "_qs).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Backends, GeneratedVoucherOnceTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GeneratedVoucherOnceTests

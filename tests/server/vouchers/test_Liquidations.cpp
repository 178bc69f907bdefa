/*
 * Checks, on each test backend, how the server filters the members of a digital payment agreement
 * and how it schedules, cancels and logs their automatic debits. SetUp logs in and looks up the
 * agreement; the tests then go through call(), which puts the session key before the arguments of
 * a numbered module call. liquidation() writes a voucher and its rows straight into the tables,
 * and schedule() and cancel() act on that voucher by its key. The simulated provider is configured
 * outside the fixture, so its settings have to be reset around each test.
 */
#include "common/Exceptions.h"
#include "reports/ReportProvidersTest.h"
#include "ServerLogCapture.h"
#include "server/SqlDialect.h"
#include "server/vouchers/SimulatedDigitalPayment.h"

#include <gtest/gtest.h>

namespace LiquidationsTests {

using namespace AppServerTestSupport;

// The demo's agreement of digital payment: members A000091 (Escuela 12, net
// 150,000, document 28911221), A000092 (Escuela 40, 90,000, 29422345, retired
// category) and A000093 (Escuela 12, 220,000, 33577457), each owing three fees;
// the first also two loans of three instalments.
class LiquidationsTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the login below already works through the inherited db() and
        // m_modules.
        ReportProvidersTest::SetUp();
        VariantArray arguments = LoginArguments(QString::fromUtf16(DemoAdminUser), AdminPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        m_agreement = db().scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR LIKE 'Consejo de Educación%'"_qs).toInt();
        // A missing agreement reads as 0. The fatal assertion in SetUp keeps the test body from
        // running, so no test queries with that key.
        ASSERT_GT(m_agreement, 0);
        // Clears the refused accounts an earlier test may have configured.
        SimulatedDigitalPayment::Configure(QString(), {});
    }
    void TearDown() override
    {
        // The provider's settings outlive the fixture object, so they are dropped here as well,
        // before the next test of the program.
        SimulatedDigitalPayment::Configure(QString(), {});
        ReportProvidersTest::TearDown();
    }

    // Takes the arguments by value because the session key is put in front of them; positions in
    // the callers' lists therefore start after it. The context is new for each call, but m_session
    // is shared, so the login made in SetUp still holds.
    Variant call(const QString& module, int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(module).call(number, context);
    }

    // Builds the ten positions of the criteria. An empty text or a -1 leaves a criterion unset,
    // and each end of a range is open on its own: an end range of -1 to 21 has only an upper
    // limit.
    static Variant filter(const Variant& agreement, const QString& department, Variant netFrom, Variant netTo,
                          Variant endFrom, Variant endTo, int category = -1)
    {
        return Variant::arrayOf({agreement, u""_qs, -1, u""_qs, department, category, u""_qs,
                                 Variant::arrayOf({netFrom, netTo}),
                                 Variant::arrayOf({Variant(Currency::fromInt(-1)), Variant(Currency::fromInt(-1))}),
                                 Variant::arrayOf({endFrom, endTo})});
    }

    // The members (codes) whose balances the agreement's query returns.
    QStringList members(int filterId)
    {
        // The stored filter reaches the query only by its id; -1 asks for the whole agreement.
        const DataPacket balances =
            read(u"rdmMDC"_qs, u"prCbteSaldos"_qs,
                 {{"BZO_ID", 1}, {"ID", 0}, {"PRC_ID", 53}, {"FECHA", date(2024, 8, 1)}, {"FEC_FIELD", 2},
                  {"PERIODO", date(2024, 8, 31)}, {"SIGNO", u"+"_qs}, {"CALC_RGO_VTO", 0}, {"CTA_ID", 0},
                  {"CONV_ID", m_agreement}, {"QTN_FILTER_ID", filterId}});
        const RecordStore& store = balances.levels[0].store;
        QStringList codes;
        // A member has one row per voucher owed, so the codes are collected without repeats.
        for (int row = 0; row < store.rowCount(); ++row) {
            const QString code = db().scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs,
                                             {store.value(RecordStore::RowId(row), store.indexOf(u"ID"_qs)).toInt()})
                                     .toString();
            if (!codes.contains(code))
                codes.append(code);
        }
        // Sorting makes the comparison independent of the order in which a backend returns the
        // rows.
        codes.sort();
        return codes;
    }

    // A liquidation of the agreement in state, with a row per voucher of the members.
    qint64 liquidation(int state, const QStringList& codes)
    {
        // INSERT ... SELECT copies the client and the agreement from CONVENIOS, so the voucher is
        // consistent with the demo without naming its keys. The header's amount stays 0; the
        // figures are in the rows.
        const qint64 id =
            db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                 "CONV_CLI_ID, USR_ID) SELECT 48, 5, ?, ID, '2024-08-01', 0, CONV_ID, "
                                 "(SELECT MIN(USR_ID) FROM USUARIOS) FROM CONVENIOS WHERE CONV_ID = ?"_qs,
                                 {state, m_agreement}, u"CBTE_ID"_qs)
                .toLongLong();
        // Only vouchers of definition 9 are taken, which leaves out the first member's loan
        // instalments: its three rows add up to 15,000.00 like the other members'. Each row asks
        // for the full balance.
        for (const QString& code : codes)
            db().exec(u"INSERT INTO CBTE_LIQ (CBTE_ID, CBTE_CANCEL_ID, SALDO_CBTE, IMPORTE) SELECT ?, C.CBTE_ID, "
                      "C.SALDO, C.SALDO FROM CBTES C JOIN CLIENTES L ON L.CLI_ID = C.ID WHERE L.COD_CLI = ? "
                      "AND C.CBTEDEF_ID = 9"_qs,
                      {id, code});
        return id;
    }

    // Any code other than the first two gets the third member's account.
    static QString cbu(const QString& code)
    {
        return code == u"A000091" ? u"0110599520000001234561"_qs
               : code == u"A000092" ? u"0110599520000001234578"_qs
                                    : u"0720012345000009876543"_qs;
    }

    // Answers an array: whether the provider took the debit, then its message. The amount is fixed
    // at what one member's three fees add up to. With the default day, two calls for the same code
    // ask for the same account and date.
    Variant schedule(qint64 liquidationId, const QString& code, TDateTime day = TDateTime::encodeDate(2024, 8, 15))
    {
        return call(u"rdmMDC"_qs, 111,
                    {liquidationId, 1, u"Socio"_qs, u"27301112214"_qs, u""_qs, cbu(code), Currency::fromInt(15000), day, 1,
                     u"mensual"_qs, u""_qs});
    }

    // Here the liquidation comes second, after the 1, whereas schedule() passes it first. Account,
    // amount and default day are the same as there, so the pair refers to the same debit.
    Variant cancel(qint64 liquidationId, const QString& code, TDateTime day = TDateTime::encodeDate(2024, 8, 15))
    {
        return call(u"rdmMDC"_qs, 115,
                    {1, liquidationId, u"Socio"_qs, u"27301112214"_qs, u"nn"_qs, cbu(code), Currency::fromInt(15000), day});
    }

    ConnectionSession m_session;
    QString m_sessionId;
    int m_agreement = 0;
};

// The filter's criteria select the agreement's members the server keeps
// for the balance query; releasing the selection forgets it, and a filter
// that matches nobody answers 0 and keeps nothing.
TEST_P(LiquidationsTest, AStoredFilterNarrowsTheAgreementsBalances)
{
    EXPECT_EQ(members(-1), (QStringList{u"A000091"_qs, u"A000092"_qs, u"A000093"_qs}));
    // An open end for the ranges of amounts.
    const Variant none(Currency::fromInt(-1));
    // Each case sets one criterion. The department is given in capitals and still has to match
    // "Escuela 12"; the net range of 100,000 to 200,000 keeps only the member with 150,000.
    const struct
    {
        Variant filter;
        QStringList members;
    } cases[] = {
        {filter(m_agreement, u"ESCUELA 12"_qs, none, none, -1, -1), {u"A000091"_qs, u"A000093"_qs}},
        {filter(m_agreement, u""_qs, Variant(Currency::fromInt(100000)), Variant(Currency::fromInt(200000)), -1, -1), {u"A000091"_qs}},
        {filter(m_agreement, u""_qs, none, none, 5, 7), {u"A000092"_qs, u"A000093"_qs}},
        {filter(m_agreement, u""_qs, none, none, -1, 21), {u"A000091"_qs}},
        {filter(m_agreement, u""_qs, none, none, -1, -1,
                db().scalar(u"SELECT CONV_CATEG_ID FROM CONV_CATEG WHERE CATEG_NOMBRE = 'Docentes jubilados'"_qs).toInt()),
         {u"A000092"_qs}},
    };
    // Each filter is stored, used and released before the next one, so no selection can be
    // mistaken for another.
    for (const auto& [values, expected] : cases) {
        const int id = call(u"rdmMDG"_qs, 21, {values, 0, u"Consejo"_qs}).toInt();
        ASSERT_GT(id, 0);
        EXPECT_EQ(members(id), expected);
        call(u"rdmMDG"_qs, 22, {id});
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_FILTRO_CLI WHERE FILTRO_ID = ?"_qs, {id}).toInt(), 0);
    }
    EXPECT_EQ(call(u"rdmMDG"_qs, 21, {filter(m_agreement, u"Escuela 99"_qs, none, none, -1, -1), 0, u"Consejo"_qs})
                  .toInt(),
              0);
    // Both tables must end empty: the releases removed the filters with their members, and the
    // filter without matches left no header behind.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_FILTRO_CLI"_qs).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_FILTROS"_qs).toInt(), 0);
}

// The debit rows are one per member with what the liquidation asks of it;
// the provider accepts each account once per date, refuses the accounts
// the settings name, and cancels what it holds. The scheduled date is the
// latest not cancelled.
TEST_P(LiquidationsTest, TheSimulatedProviderSchedulesAndCancelsPerAccount)
{
    const qint64 id = liquidation(1, {u"A000091"_qs, u"A000092"_qs, u"A000093"_qs});
    const DataPacket debits = decodePacket(call(u"rdmMDC"_qs, 116, {id}).toBytes());
    // The three fees of each member are added up into one debit, so three members give three rows.
    EXPECT_EQ(rows(debits), 3);
    EXPECT_EQ(amounts(debits, u"IMPORTE"_qs), (QStringList{u"15000.00"_qs, u"15000.00"_qs, u"15000.00"_qs}));
    const RecordStore& store = debits.levels[0].store;
    EXPECT_EQ(store.value(RecordStore::RowId(0), store.indexOf(u"COD_EXT"_qs)).toString(), cbu(u"A000091"_qs));

    // The list of refusals holds accounts, not member codes. It has to be set before the first
    // debit is sent, since SetUp left it empty.
    SimulatedDigitalPayment::Configure(u"clave"_qs, {cbu(u"A000092"_qs)});
    // A default TDateTime is the answer when nothing is scheduled.
    EXPECT_EQ(call(u"rdmMDC"_qs, 114, {id}).toDateTime(), TDateTime());
    EXPECT_TRUE(schedule(id, u"A000091"_qs)[0].toBool());
    const Variant refused = schedule(id, u"A000092"_qs);
    // A refusal by the provider is an ordinary answer with its message, unlike a liquidation in a
    // closed state, which throws.
    EXPECT_FALSE(refused[0].toBool());
    EXPECT_TRUE(refused[1].toString().startsWith(u"Proveedor de prueba"));
    EXPECT_FALSE(schedule(id, u"A000091"_qs)[0].toBool()) << "the same account and date twice";
    EXPECT_EQ(call(u"rdmMDC"_qs, 114, {id}).toDateTime(), TDateTime::encodeDate(2024, 8, 15));
    // One accepted debit marks all three voucher rows of its member; the refused member's rows
    // stay unmarked, or the count would be higher.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND EST_DEBITO = 'Agendado'"_qs, {id}).toInt(),
              3);

    EXPECT_FALSE(cancel(id, u"A000093"_qs)[0].toBool()) << "nothing scheduled for it";
    EXPECT_TRUE(cancel(id, u"A000091"_qs)[0].toBool());
    // The only debit held was cancelled, so the date is empty again.
    EXPECT_EQ(call(u"rdmMDC"_qs, 114, {id}).toDateTime(), TDateTime());

    // Once collected a debit cannot be cancelled.
    EXPECT_TRUE(schedule(id, u"A000093"_qs)[0].toBool());
    SimulatedDigitalPayment::Settle(db(), id, cbu(u"A000093"_qs), true);
    EXPECT_FALSE(cancel(id, u"A000093"_qs)[0].toBool());
    // All three rows of the member are collected, and the failed cancellation has not changed them
    // back.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND EST_DEBITO = 'Cobrado'"_qs, {id}).toInt(),
              3);
}

// The demo's liquidations can schedule their members' debits: the system
// names the server's test provider (1), which takes a demo member's debit.
TEST_P(LiquidationsTest, TheDemoNamesTheTestProviderForAutomaticDebits)
{
    EXPECT_EQ(db().scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'ApiPagoDigitalID'"_qs).toString(), u"1"_qs);
    // No account is on the refusal list here, so the answer depends only on the demo's own data.
    EXPECT_TRUE(schedule(liquidation(1, {u"A000091"_qs}), u"A000091"_qs)[0].toBool());
}

// Annulled, rejected and final liquidations schedule nothing; cancelling
// stays open to every state.
TEST_P(LiquidationsTest, SchedulingIsRefusedInTheStatesThatCloseALiquidation)
{
    for (const int state : {0, 9, 12}) {
        const qint64 id = liquidation(state, {u"A000091"_qs});
        // The state is checked by the server, which throws instead of returning a refusal.
        EXPECT_THROW(schedule(id, u"A000091"_qs), Exception) << state;
        // Cancelling does not throw in these states; it answers false because nothing was
        // scheduled.
        EXPECT_FALSE(cancel(id, u"A000091"_qs)[0].toBool()) << state;
    }
    const qint64 open = liquidation(1, {u"A000091"_qs});
    EXPECT_TRUE(schedule(open, u"A000091"_qs)[0].toBool());
    // The state is changed directly in the table after scheduling, as a final liquidation could
    // not have been given a debit to cancel.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 12 WHERE CBTE_ID = ?"_qs, {open});
    EXPECT_TRUE(cancel(open, u"A000091"_qs)[0].toBool());
}

// The outcome of a run is kept with the liquidation; its log, which names
// members and accounts, stays out of the server's log.
TEST_P(LiquidationsTest, TheRunsLogIsKeptWithTheLiquidationOnly)
{
    // The capture has to exist before the call to see the lines it writes.
    ServerLogCapture log;
    const qint64 id = liquidation(1, {u"A000091"_qs});
    call(u"rdmMDC"_qs, 113, {id, Variant(TDateTime::encodeDate(2024, 8, 15)), 2,
                             u"Se agendaron todos los débitos automáticos"_qs, u"línea CBU 0110599520000001234561"_qs});
    EXPECT_EQ(db().scalar(u"SELECT RESULTADO FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ?"_qs, {id}).toInt(), 2);
    EXPECT_EQ(db().scalar(u"SELECT LOG FROM DEBITOS_AUT_LOG WHERE CBTE_ID = ?"_qs, {id}).toString(),
              u"línea CBU 0110599520000001234561"_qs);
    // The account is searched for inside each line, so it is also found as part of a longer text.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(u"0110599520000001234561")) << line.toStdString();
}

// Runs every test of the fixture once per backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, LiquidationsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LiquidationsTests

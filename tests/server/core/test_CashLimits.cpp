/*
 * Checks the limits on a day's cash through the numbered calls a client makes: whether a limit is
 * in force, its value on a date, and the day's total including the amount being entered. The
 * fixture logs the clerk in and passes that session's id in each later call, so values are
 * resolved for that user. One test compares totals with the limit, the other checks which value
 * applies by user and date.
 */
#include "server/core/CashLimits.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/SqlDialect.h"

#include <optional>

namespace CashLimitsTests {

using namespace AppServerTestSupport;

constexpr int Process = 30;
constexpr int Account = 77;
const QString Limit = u"LIMITE_PRUEBA"_qs;

class CashLimitsTest : public StorageTest
{
protected:
    // The login needs the migrated database, and its first result is the session id that the later
    // calls carry.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        m_sid = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    // Puts the session id ahead of the caller's arguments, so tests pass only what is particular
    // to each call.
    Variant call(int number, VariantArray arguments)
    {
        arguments.prepend(m_sid);
        m_arguments = std::move(arguments);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        return m_modules->find(u"rdmMDU"_qs).call(number, context);
    }

    // The limit as the voucher dialogs apply it: refused when in force, with a
    // value not negative, and the day's total above it.
    bool refused(Currency amount)
    {
        if (!call(10, {Limit}).toBool())
            return false;
        // A limit in force with no value for the day counts as zero, so any positive total is
        // refused; only a negative value turns the control off.
        const Variant value = call(11, {Limit, m_day});
        const Currency limit = value.isEmptyOrNull() ? Currency() : value.toCurrency();
        if (limit < Currency())
            return false;
        // The total already includes the amount entered, and the comparison is strict: 600 + 400 =
        // 1000 passes a limit of 1000, while 600 + 400.01 = 1000.01 does not.
        return call(12, {Limit, Process, Account, m_day, amount}).toCurrency() > limit;
    }

    // Issues a voucher on the test's day for the same process and account the limit is asked
    // about. MIN makes the SELECT give exactly one row however many definitions exist, and the
    // number grows with each call so that vouchers don't repeat it.
    void voucher(double amount, int state = 1)
    {
        db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_NRO, IMPORTE, SALDO, USR_ID, "
                  "PRC_ID, CTA_ID) SELECT MIN(CBTEDEF_ID), ?, 1, ?, ?, ?, 0, 1, ?, ? FROM CBTE_DEF"_qs,
                  {state, SqlDialect::dateText(m_day), ++m_number, amount, Process, Account});
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    VariantArray m_arguments;
    QString m_sid;
    // Falls within the periods of the limits inserted below, both the yearly one and the one for
    // May.
    TDateTime m_day = TDateTime::encodeDate(2026, 5, 4);
    int m_number = 0;
};

TEST_P(CashLimitsTest, ADaysCashIsRefusedOnlyAboveTheLimitInForce)
{
    struct Case
    {
        const char* what;
        std::optional<double> limit; // none: no limit row
        double earlier;              // the day's vouchers already issued
        double entered;
        bool refused;
    };
    const Case cases[] = {
        {"sin límite", std::nullopt, 5000, 5000, false},
        {"debajo del límite", 1000, 300, 200, false},
        {"justo en el límite", 1000, 600, 400, false},
        {"sobre el límite", 1000, 600, 400.01, true},
        {"límite negativo: sin control", -1, 600, 5000, false},
    };
    // Added only when missing, so it works whether or not the database already has process 30.
    db().exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO) SELECT 30, 'Depósitos' WHERE NOT EXISTS "
              "(SELECT 1 FROM PROCESOS WHERE PRC_ID = 30)"_qs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so vouchers and limits of the previous one must go or they
        // would add to its totals. Details are deleted before the limits they refer to.
        db().exec(u"DELETE FROM CBTES WHERE CTA_ID = ?"_qs, {Account});
        db().exec(u"DELETE FROM LIMITES_DET"_qs);
        db().exec(u"DELETE FROM LIMITES"_qs);
        if (c.limit) {
            db().exec(u"INSERT INTO LIMITES (LIMITE, ACTIVO) VALUES (?, 'S')"_qs, {Limit});
            // A null user makes the value apply to everybody. No filter is needed on LIMITES,
            // which holds only the row just inserted.
            db().exec(u"INSERT INTO LIMITES_DET (LIMITE_ID, USR_ID, FEC_INI, FEC_FIN, VALOR) "
                      "SELECT LIMITE_ID, NULL, '2026-01-01', '2026-12-31', ? FROM LIMITES"_qs,
                      {*c.limit});
        }
        voucher(c.earlier);
        // Its amount is far above 1000, so counting it would turn the accepted cases with that
        // limit into refusals.
        voucher(99999, 0); // annulled: never counted
        EXPECT_EQ(refused(Currency::fromDouble(c.entered)), c.refused);
    }
}

TEST_P(CashLimitsTest, TheUsersOwnValueComesBeforeEveryUsersAndOnlyWithinItsPeriod)
{
    db().exec(u"INSERT INTO LIMITES (LIMITE, ACTIVO) VALUES (?, 'S')"_qs, {Limit});
    const QString insert = u"INSERT INTO LIMITES_DET (LIMITE_ID, USR_ID, FEC_INI, FEC_FIN, VALOR) "
                           "SELECT LIMITE_ID, ?, ?, ?, ? FROM LIMITES WHERE LIMITE = ?"_qs;
    // The empty QVariant is stored as NULL: 1000 for every user during the whole year.
    db().exec(insert, {QVariant(), u"2026-01-01"_qs, u"2026-12-31"_qs, 1000, Limit});
    const QVariant clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs);
    // The clerk's own value covers only May, overlapping the general one.
    db().exec(insert, {clerk, u"2026-05-01"_qs, u"2026-05-31"_qs, 250, Limit});

    // On 4 May both values apply and the clerk's 250 wins; on 1 June only the general 1000 is
    // left; on 1 January 2027 neither period applies and the result is null.
    EXPECT_EQ(call(11, {Limit, m_day}).toCurrency(), Currency::fromInt(250));
    EXPECT_EQ(call(11, {Limit, TDateTime::encodeDate(2026, 6, 1)}).toCurrency(), Currency::fromInt(1000));
    EXPECT_TRUE(call(11, {Limit, TDateTime::encodeDate(2027, 1, 1)}).isNull());
    // A limit that doesn't exist and one that is inactive get the same answer: not in force.
    EXPECT_FALSE(call(10, {u"OTRO_LIMITE"_qs}).toBool());
    db().exec(u"UPDATE LIMITES SET ACTIVO = 'N'"_qs);
    EXPECT_FALSE(call(10, {Limit}).toBool());
}

INSTANTIATE_TEST_SUITE_P(Backends, CashLimitsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CashLimitsTests

/*
 * Runs calls 87, 98 and 27 of the rdmMDC module against a migrated demo database: the interest
 * rate in force on a date, the rate period behind it, and whether a voucher names a credit line.
 * SetUp logs a clerk in first and keeps the session id, which mdc then puts in front of the
 * arguments of its calls. The login and the later calls share one ConnectionSession and one set of
 * modules. Refusals are checked by their exact message, and the tests are instantiated for the
 * backends TestBackends lists.
 */
#include "server/vouchers/CreditLineCalls.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace CreditLineCallsTests {

using namespace AppServerTestSupport;

// The demo's rate table 1: 48 % through 2024, 36 % from 2025 on; line 1
// offers it.
class CreditLineCallsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    Variant mdc(int number, VariantArray arguments)
    {
        // Tests pass only a call's own arguments: mdc(27, {1}) reaches the module as {session id,
        // 1}.
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    QString refusalOf(int number, VariantArray arguments)
    {
        try {
            mdc(number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        // An empty text means the call went through, so comparing it with an expected refusal
        // fails.
        return QString();
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
};

TEST_P(CreditLineCallsTest, TheRateInForceIsTheLatestPeriodCoveringTheDate)
{
    // Both ends of the 2024 period belong to it. A date before the first period gives a rate of 0
    // and no refusal.
    const struct
    {
        TDateTime date;
        const char16_t* rate;
    } cases[] = {
        {TDateTime::encodeDate(2024, 1, 1), u"48"},
        {TDateTime::encodeDate(2024, 12, 31), u"48"},
        {TDateTime::encodeDate(2025, 1, 1), u"36"},
        {TDateTime::encodeDate(2030, 6, 1), u"36"},
        {TDateTime::encodeDate(2023, 12, 31), u"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mdc(87, {1, c.date}).toCurrency(), Currency::parse(QStringView(c.rate))) << c.date.value();
    const QVariant period2025 =
        db().scalar(u"SELECT TASAS_INT_DET_ID FROM TASAS_INT_DET WHERE FEC_INI = '2025-01-01'"_qs);
    // Call 98 answers with the id of the period, not its rate. Its -1 covers a date without a
    // period and also the unknown table 99, which call 87 refuses.
    EXPECT_EQ(mdc(98, {1, TDateTime::encodeDate(2025, 3, 1)}).toInt(), period2025.toInt());
    EXPECT_EQ(mdc(98, {1, TDateTime::encodeDate(2023, 3, 1)}).toInt(), -1);
    EXPECT_EQ(mdc(98, {99, TDateTime::encodeDate(2025, 3, 1)}).toInt(), -1);
}

TEST_P(CreditLineCallsTest, AnUnknownRateTableOrAMissingDateIsRefused)
{
    EXPECT_EQ(refusalOf(87, {99, TDateTime::encodeDate(2025, 1, 1)}), u"La tasa de interés 99 no existe."_qs);
    EXPECT_EQ(refusalOf(87, {1, TDateTime()}), u"Falta la fecha."_qs);
    EXPECT_EQ(refusalOf(98, {1, Variant::null()}), u"Falta la fecha."_qs);
}

TEST_P(CreditLineCallsTest, ALineIsUsedOnceAVoucherNamesIt)
{
    // The demo loan and its instalments name line 1, the demo's loan requests line 2.
    db().exec(u"UPDATE CBTES SET LN_CRED_ID = NULL WHERE LN_CRED_ID IN (1, 2)"_qs);
    EXPECT_FALSE(mdc(27, {1}).toBool());
    // MIN(USR_ID) borrows an existing user and makes the SELECT yield exactly one row.
    db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID, LN_CRED_ID) "
              "SELECT 1, 1, 17, '2025-02-03', MIN(USR_ID), 1 FROM USUARIOS"_qs);
    EXPECT_TRUE(mdc(27, {1}).toBool());
    EXPECT_FALSE(mdc(27, {2}).toBool());
}

INSTANTIATE_TEST_SUITE_P(Backends, CreditLineCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CreditLineCallsTests

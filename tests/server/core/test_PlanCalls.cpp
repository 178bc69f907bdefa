/*
 * Checks the call of rdmMDC that returns a plan's fee for a date. SetUp logs in the demo cashier
 * through rdmMain, and amount() passes the resulting session id with every request. The cases
 * cover range boundaries, dates and plans without a fee, and a missing date.
 */
#include "server/core/PlanCalls.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace PlanCallsTests {

using namespace AppServerTestSupport;

class PlanCallsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // The login needs the migrated users, so it comes last. Element 0 of its result is the
        // session id.
        m_sessionId = call(1, u"rdmMain"_qs, LoginArguments(u"cajero"_qs, ClerkPassword))[0].toString();
    }

    Variant call(int number, const QString& module, VariantArray arguments)
    {
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(module).call(number, context);
    }

    Variant amount(int plan, const Variant& date) { return call(12, u"rdmMDC"_qs, {m_sessionId, plan, date}); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
};

// The fee of the range that holds the date, both ends included; a date
// outside every range, or a category without fees, gives 0.
TEST_P(PlanCallsTest, APlansAmountIsTheFeeOfTheRangeHoldingTheDate)
{
    // In cents this fee is 12345678999, beyond a 32-bit integer, so a narrowing conversion on the
    // way would show.
    db().exec(u"INSERT INTO PLANESDET (PLAN_ID, FEC_INI, FEC_FIN, IMPORTE) VALUES (2, '2027-01-01', '2027-12-31', "
              "'123456789.99')"_qs);
    const struct
    {
        int plan;
        TDateTime date;
        qint64 cents;
    } cases[] = {
        {1, TDateTime::encodeDate(2026, 1, 1), 1850000},
        {1, TDateTime::encodeDate(2026, 6, 30), 1850000},
        {1, TDateTime::encodeDateTime(2026, 6, 30, 18, 45, 0), 1850000}, // a time of day on the last day
        {1, TDateTime::encodeDate(2026, 7, 1), 2135050},
        {1, TDateTime::encodeDate(2025, 12, 31), 0},
        {2, TDateTime::encodeDate(2027, 3, 1), 12345678999},
        {4, TDateTime::encodeDate(2026, 3, 1), 0},
        {999, TDateTime::encodeDate(2026, 3, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plan << " " << c.date.value());
        const Variant value = amount(c.plan, c.date);
        // The type is checked for the zero results too: no fee means a Currency of 0, not Null or
        // an integer.
        EXPECT_EQ(value.type(), VarType::Currency);
        // The raw value counts ten-thousandths, hence the factor 100: 1850000 cents become
        // 185000000 raw, an amount of 18500.00.
        EXPECT_EQ(value.toCurrency(), Currency::fromRaw(c.cents * 100));
    }
}

TEST_P(PlanCallsTest, AnAmountWithoutDateIsRefused)
{
    // A missing date is an error, unlike a date outside every range, which gives 0.
    EXPECT_THROW(amount(1, Variant::null()), Exception);
}

INSTANTIATE_TEST_SUITE_P(Backends, PlanCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PlanCallsTests

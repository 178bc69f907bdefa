#include "server/persons/RelatedByAge.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/persons/PersonsProviders.h"

namespace RelatedByAgeTests {

using namespace AppServerTestSupport;

TDateTime day(int year, int month, int dayOfMonth) { return TDateTime::encodeDate(year, month, dayOfMonth); }

// A birthday counts on its own day; 365.25-day years would count it a day late.
TEST(AgeOn, WholeYearsCountFromTheBirthdayItself)
{
    struct Case { TDateTime birth, date; int age; };
    const Case cases[] = {
        {day(2000, 6, 15), day(2010, 6, 15), 10}, {day(2000, 6, 15), day(2010, 6, 14), 9},
        {day(2003, 1, 1), day(2004, 1, 1), 1},    {day(2000, 2, 29), day(2001, 2, 28), 0},
        {day(2000, 2, 29), day(2001, 3, 1), 1},   {day(2023, 3, 1), day(2024, 2, 28), 0},
        {day(2020, 5, 5), day(2019, 5, 5), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgeOn(c.birth, c.date), c.age) << c.birth.toQDate().toString(Qt::ISODate).toStdString() << " "
                                                 << c.date.toQDate().toString(Qt::ISODate).toStdString();
}

class RelatedByAgeTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_session.open({1, u"admin"_qs, {}, false, 0, {}});
    }

    int count(qint64 person, int from, int to, int relation, const Variant& family)
    {
        VariantArray arguments{m_session.id(), person, from, to, Variant(day(2025, 9, 2)), relation, family};
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDS"_qs).call(4, context).toInt();
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
};

// The family being edited counts as the clerk sees it: an unsaved child
// counts; without a packet the saved family counts.
TEST_P(RelatedByAgeTest, TheFamilyBeingEditedCountsWithItsUnsavedRows)
{
    const qint64 perez = db().scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toLongLong();
    // The demo family: a daughter born 2010-09-02, fifteen on the day asked.
    EXPECT_EQ(count(perez, 15, 15, -1, Variant()), 1);
    EXPECT_EQ(count(perez, 0, 14, -1, Variant()), 0);

    const ProviderDecl& person = m_modules->find(u"rdmMDP"_qs).providers().find(u"prPersona"_qs);
    int familyLevel = 0;
    const QList<ProviderLevel> levels = ProviderLevels(person);
    for (int i = 0; i < levels.size(); ++i)
        if (levels[i].provider->name == u"prPerPerNested")
            familyLevel = i;
    // The rows the client's dataset holds, as it sends them: no change log.
    ProviderDelta packet(*levels[familyLevel].provider);
    packet.packet.isDelta = false;
    packet.add(0, rsUnmodified, {{u"PER_PER_ID"_qs, 1}, {u"FEC_NAC"_qs, Variant(day(2010, 9, 2))}, {u"PER_RELTIPO_ID"_qs, 2}});
    packet.add(0, rsInserted, {{u"PER_PER_ID"_qs, -1}, {u"FEC_NAC"_qs, Variant(day(2020, 9, 3))}, {u"PER_RELTIPO_ID"_qs, 2}});
    packet.add(0, rsInserted, {{u"PER_PER_ID"_qs, -2}, {u"FEC_NAC"_qs, Variant(day(1975, 1, 1))}, {u"PER_RELTIPO_ID"_qs, 1}});
    packet.packet.levels[0].rowStates.clear();
    const Variant family(encodePacket(packet.packet));
    EXPECT_EQ(count(perez, 0, 18, -1, family), 2);
    EXPECT_EQ(count(perez, 4, 4, 2, family), 1);  // turns five the day after
    EXPECT_EQ(count(perez, 0, 99, 1, family), 1); // the spouse only
    EXPECT_EQ(count(-1, 0, 99, -1, family), 3);   // a person not saved yet
    EXPECT_EQ(count(-1, 0, 99, -1, Variant()), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, RelatedByAgeTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RelatedByAgeTests

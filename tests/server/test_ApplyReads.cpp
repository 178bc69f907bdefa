#include "server/ApplyReads.h"

#include "AppServerTestSupport.h"
#include "server/Database.h"
#include "server/ProviderEngine.h"
#include "ServerTestDatabase.h"

namespace ApplyReadsTests {

using AppServerTestSupport::ProviderDelta;

// Clients whose rule reads the name of locality 1 through the apply's reads,
// as a voucher's rules read its book: what each row saw, and how often the
// table was read.
class ApplyReadsTest : public StorageTest
{
protected:
    ApplyReadsTest() : m_providers(MakeTestProviders()), m_clients(*m_providers.clients)
    {
        m_clients.beforeUpdateRecord = [this](ApplyRow& row) { m_seen.append(localityName(row.database)); };
    }

    QString localityName(Database& database)
    {
        return ApplyReads::once<QString>(database, u"PRUEBA_LOCALIDADES"_qs, u"name"_qs, 1, [&] {
            ++m_reads;
            return database.scalar(u"SELECT LOCALIDAD FROM PRUEBA_LOCALIDADES WHERE LOC_ID = 1"_qs).toString();
        });
    }

    DatasetDelta newClients(ProviderDelta& delta, int count)
    {
        for (int i = 0; i < count; ++i)
            delta.add(0, rsInserted, {{u"CLI_ID"_qs, -1 - i}, {u"NOMBRE"_qs, u"Nuevo"_qs}, {u"CATEGORIA"_qs, 9}});
        return {&m_clients, &delta.packet};
    }

    TestProviders m_providers;
    ProviderDecl m_clients;
    QStringList m_seen;
    int m_reads = 0;
};

TEST_P(ApplyReadsTest, ARowIsReadOnceAnApplyUntilTheApplyWritesItsTable)
{
    ProviderEngine engine(db());
    ProviderDelta before(m_clients), rename(*m_providers.localities), after(m_clients);
    rename.add(0, rsOriginal, {{u"LOC_ID"_qs, 1}, {u"LOCALIDAD"_qs, u"Córdoba"_qs}});
    rename.add(0, rsModified, {{u"LOC_ID"_qs, 1}, {u"LOCALIDAD"_qs, u"Córdoba Capital"_qs}});
    const QList<ApplyResult> outcomes =
        engine.applyMany({newClients(before, 3), {m_providers.localities.get(), &rename.packet}, newClients(after, 1)},
                         -1, {});
    for (const ApplyResult& outcome : outcomes)
        ASSERT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
    EXPECT_EQ(m_seen, QStringList({u"Córdoba"_qs, u"Córdoba"_qs, u"Córdoba"_qs, u"Córdoba Capital"_qs}));
    EXPECT_EQ(m_reads, 2);

    // The next apply never sees what an earlier transaction read.
    db().exec(u"UPDATE PRUEBA_LOCALIDADES SET LOCALIDAD = ? WHERE LOC_ID = 1"_qs, {u"Villa María"_qs});
    ProviderDelta next(m_clients);
    ASSERT_TRUE(engine.applyMany({newClients(next, 2)}, -1, {}).front().errors.isEmpty());
    EXPECT_EQ(m_seen.mid(4), QStringList({u"Villa María"_qs, u"Villa María"_qs}));
    EXPECT_EQ(m_reads, 3);

    // Outside an apply every ask reads.
    localityName(db());
    localityName(db());
    EXPECT_EQ(m_reads, 5);
}

// A row rules write directly (a saved voucher's state) is kept only while
// the apply writes nothing: a rule that changes it, by any statement, makes
// the next rule read it again.
TEST_P(ApplyReadsTest, ARowKeptUntilWrittenIsReadAgainAfterAnyWrite)
{
    const auto name = [&](Database& database) {
        return ApplyReads::untilWritten<QString>(database, u"PRUEBA_LOCALIDADES"_qs, u"name"_qs, 1, [&] {
            ++m_reads;
            return database.scalar(u"SELECT LOCALIDAD FROM PRUEBA_LOCALIDADES WHERE LOC_ID = 1"_qs).toString();
        });
    };
    m_clients.beforeUpdateRecord = [&](ApplyRow& row) {
        m_seen.append(name(row.database));
        m_seen.append(name(row.database));
        row.database.exec(u"UPDATE PRUEBA_LOCALIDADES SET LOCALIDAD = LOCALIDAD || ? WHERE LOC_ID = 1"_qs, {u"+"_qs});
        m_seen.append(name(row.database));
    };
    ProviderEngine engine(db());
    ProviderDelta clients(m_clients);
    ASSERT_TRUE(engine.applyMany({newClients(clients, 1)}, -1, {}).front().errors.isEmpty());
    EXPECT_EQ(m_seen, QStringList({u"Córdoba"_qs, u"Córdoba"_qs, u"Córdoba+"_qs}));
    EXPECT_EQ(m_reads, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, ApplyReadsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ApplyReadsTests

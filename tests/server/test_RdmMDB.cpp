#include "server/RdmMDB.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/accounting/AccountingDemo.h"

namespace RdmMDBTests {

using namespace AppServerTestSupport;

class RdmMDBTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
        CallContext context{db(), m_session, *m_modules, login};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    Variant mdb(int number, VariantArray arguments = {})
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDB"_qs).call(number, context);
    }

    DataPacket read(const QString& name, const QString& param, const Variant& value)
    {
        ProviderEngine engine(db());
        const Variant params = Variant::arrayOf({Variant::arrayOf({param, value})});
        return decodePacket(
            engine.getRecords(m_modules->find(u"rdmMDB"_qs).providers().find(name), -1, params, RequestEnvelope(Variant()))
                .packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
};

// Each provider opens by its key with its nested rows under the names the
// client's datasets read.
TEST_P(RdmMDBTest, EveryProviderOpensByItsKeyWithItsNestedRows)
{
    struct Case
    {
        QString provider, param;
        int key;
        QStringList nested;
    };
    const QList<Case> cases{
        {u"prCbl"_qs, u"CBL_ID"_qs, 1, {}},
        {u"prCblModelo"_qs, u"CBL_MODEL_ID"_qs, 1, {u"qrCblModeloDet"_qs}},
        {u"prCblGrupo"_qs, u"CBL_GRP_ID"_qs, 1, {}},
        {u"prCblPlanesConf"_qs, u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral, {}},
        {u"prCblAsi"_qs, u"CBL_ASI_ID"_qs, 1, {u"qrCblAsiDet"_qs}},
        {u"prCblAsiClasif"_qs, u"CBL_ASI_CLASIF_ID"_qs, 1, {}},
        {u"prCblEjercicio"_qs, u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual, {u"qrCblEjercicioDet"_qs}},
        {u"prCblPlan"_qs, u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral, {u"qrCblPlanDet"_qs}},
        {u"prCblOperacion"_qs, u"CBL_OPER_ID"_qs, 1, {}},
    };
    for (const Case& c : cases) {
        const DataPacket packet = read(c.provider, c.param, c.key);
        const RecordStore& store = packet.levels.front().store;
        EXPECT_GE(store.rowCount(), 1) << c.provider.toStdString();
        for (const QString& nested : c.nested) {
            const int column = store.indexOf(nested);
            ASSERT_GE(column, 0) << nested.toStdString();
            EXPECT_GT(packet.levels[store.field(column).childLevel].store.rowCount(), 0) << nested.toStdString();
        }
    }
    // The opening entry books no voucher, but the field is there.
    EXPECT_GE(read(u"prCblAsi"_qs, u"CBL_ASI_ID"_qs, 1).levels.front().store.indexOf(u"qrCblAsiCbte"), 0);
    EXPECT_EQ(read(u"prCblPlanesConf"_qs, u"CBL_PLAN_ID"_qs, DemoAccounting::PlanGeneral).levels[0].store.rowCount(), 4);
}

TEST_P(RdmMDBTest, TheDefaultsOfNewRecordsComeFromTheStoredRows)
{
    EXPECT_EQ(mdb(4, {2}).toInt(), DemoAccounting::EjercicioActual);
    EXPECT_EQ(mdb(4, {1}).toInt(), DemoAccounting::EjercicioAbierto);
    EXPECT_EQ(mdb(4, {3}).toInt(), -1);
    EXPECT_EQ(mdb(6).toInt(), 2);
    EXPECT_EQ(mdb(33).toInt(), DemoAccounting::PlanGeneral);
    db().exec(u"UPDATE CBL_PLANES SET DEFECTO = 'N'"_qs);
    EXPECT_EQ(mdb(33).toInt(), 0);
}

TEST_P(RdmMDBTest, BusinessObjectItemsRunOnlyTheKindsStoredQuery)
{
    const DataPacket articles = decodePacket(mdb(17, {DemoAccounting::ArticlesKind}).toBytes());
    const RecordStore& store = articles.levels.front().store;
    EXPECT_GT(store.rowCount(), 0);
    EXPECT_EQ(store.field(0).name, u"ID");
    EXPECT_THROW(mdb(17, {DemoAccounting::BanksKind}), Exception);

    // A stored text that writes is stopped by the read-only runner.
    db().exec(u"INSERT INTO CBL_BZO_SQL (BZO_ID, SQL_TEXT) VALUES (4, 'DELETE FROM CBL_GRUPOS')"_qs);
    EXPECT_THROW(mdb(17, {DemoAccounting::BanksKind}), Exception);
    EXPECT_GT(db().scalar(u"SELECT COUNT(*) FROM CBL_GRUPOS"_qs).toInt(), 0);
}

TEST_P(RdmMDBTest, OnlyTheJournalEntriesGroupWritesEntries)
{
    const ServerModule& module = m_modules->find(u"rdmMDB"_qs);
    SessionUser clerk;
    clerk.groups = StoredGroupSet({3});
    EXPECT_THROW(module.checkWriteRight(u"prCblAsi"_qs, clerk), Exception);
    EXPECT_NO_THROW(module.checkWriteRight(u"prCblModelo"_qs, clerk));
    SessionUser bookkeeper;
    bookkeeper.groups = StoredGroupSet({7});
    EXPECT_NO_THROW(module.checkWriteRight(u"prCblAsi"_qs, bookkeeper));
}

TEST_P(RdmMDBTest, CallsNotBuiltYetAreRefusedInSpanish)
{
    for (const int number : RdmMDB::PendingCalls()) {
        try {
            mdb(number, {1, 1, 1, 1});
            ADD_FAILURE() << number;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(u"no está disponible"_qs)) << number;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RdmMDBTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDBTests

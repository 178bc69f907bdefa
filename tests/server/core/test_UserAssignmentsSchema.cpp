/*
 * Checks, on each test backend, the table that assigns accounts to users: what a provider lists
 * from it, which rows it refuses, and that the demo fills the tables assignments draw on. The
 * fixture migrates the database before each test. The tests then write rows with plain SQL and
 * read them back by SQL or through a provider's decoded packet.
 */
#include "server/core/UserAssignmentsSchema.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace UserAssignmentsSchemaTests {

using namespace AppServerTestSupport;

class UserAssignmentsSchemaTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    DataPacket records(const QString& module, const QString& provider)
    {
        ProviderEngine engine(db());
        const ProviderCatalog& providers = m_modules->find(module).providers();
        return decodePacket(
            engine.getRecords(providers.find(provider), -1, Variant(), RequestEnvelope(Variant())).packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

TEST_P(UserAssignmentsSchemaTest, TheAccountsOfEachUserAreListedWithTheirComputerOrNone)
{
    const int account = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs).toInt();
    db().exec(u"DELETE FROM PC_USR_CTA"_qs); // the demo's cash boxes
    // The table was just emptied, so this is the only row and each list below has one entry. Its
    // NULL computer must not drop it from the provider's result: PC_NOMBRE comes back empty
    // instead.
    db().exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
              "SELECT NULL, USR_ID, ?, 'S', 1 FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs,
              {account});
    const DataPacket packet = records(u"rdmMDQ"_qs, u"prPcUsrCta"_qs);
    EXPECT_EQ(ColumnTexts(packet, u"USR_NAME"_qs), QStringList{u"cajero"_qs});
    EXPECT_EQ(ColumnTexts(packet, u"PC_NOMBRE"_qs), QStringList{QString()});
    EXPECT_EQ(ColumnTexts(packet, u"CUENTA"_qs),
              QStringList{db().scalar(u"SELECT CUENTA FROM CUENTAS WHERE CTA_ID = ?"_qs, {account}).toString()});
}

TEST_P(UserAssignmentsSchemaTest, AnAccountIsAssignedToAUserOnceAndToACashOrBankRoot)
{
    const int account = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs).toInt();
    const QString insert = u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, CTA_TIPO_RAIZ_ID) VALUES (?, ?, ?, ?)"_qs;
    db().exec(insert, {QVariant(), 1, account, 1});
    // Naming computer 1 instead of none does not make a new assignment: user 1 already holds this
    // account.
    EXPECT_ANY_THROW(db().exec(insert, {1, 1, account, 1}));
    // User 2 has no row for the account yet, so root type 3 is what gets refused; the same values
    // with type 2 go in next.
    EXPECT_ANY_THROW(db().exec(insert, {QVariant(), 2, account, 3}));
    db().exec(insert, {QVariant(), 2, account, 2});
}

TEST_P(UserAssignmentsSchemaTest, TheDemoOffersWhatAssignmentsChooseFrom)
{
    for (const char16_t* table : {u"REP_SYS", u"MAIL_OPCION", u"MAIL_TPL", u"ALERTAS_PRI", u"LIMITES", u"PC_USR_ALERT"})
        EXPECT_GT(db().scalar(u"SELECT COUNT(*) FROM "_qs + QString::fromUtf16(table)).toInt(), 0)
            << QString::fromUtf16(table).toStdString();
    EXPECT_EQ(db().scalar(u"SELECT OPCION_MAIL FROM MAIL_OPCION WHERE MAIL_OPC_ID = 1"_qs).toString(), u"No enviar"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, UserAssignmentsSchemaTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace UserAssignmentsSchemaTests

/*
 * Checks that the value of a secret system parameter is blanked for sessions that may not read it,
 * and that those sessions cannot change its row. Requests go through AppServerHandler after a real
 * login, so the rights come from the session and not from values the test supplies. Each reading
 * is made by three different requests, because one that skipped the blanking would expose the
 * value.
 */
#include "server/core/SecretParameters.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "packet/PacketCodec.h"
#include "server/AppServerHandler.h"
#include "server/AppServerModules.h"
#include "server/CoreSchema.h"
#include "server/ServerModules.h"
#include "server/Session.h"

#include <gtest/gtest.h>

namespace SecretParametersTests {

using namespace AppServerTestSupport;

// Two connections as the demo's cashier and administrator would open them.
class SecretParametersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // The lookup by name gives 0 when the row is missing. The fatal assertion then keeps the
        // test body from running with a useless key.
        m_parameter = db().scalar(u"SELECT PARAM_ID FROM PARAM_SYS WHERE PARAM = 'ClonePswInicial'"_qs).toInt();
        ASSERT_GT(m_parameter, 0);
    }

    struct Connection
    {
        std::unique_ptr<AppServerHandler> handler;
        QString session;
    };

    // Each connection gets its own handler and number, so two sessions can be open side by side,
    // as the first test needs. The returned session id must accompany every later request on that
    // handler.
    Connection connect(const QString& user, const QString& password)
    {
        Connection connection{std::make_unique<AppServerHandler>(m_modules, db().settings(),
                                                                 ConnectionInfo{++m_connections, u"127.0.0.1"_qs}),
                              {}};
        connection.session =
            connection.handler->handle({u"rdmMain"_qs, 1, LoginArguments(user, password)}).result[0].toString();
        return connection;
    }

    // The clone password as each road hands it to the connection.
    QStringList clonePasswords(Connection& connection)
    {
        // Collects three values in a fixed order: the rdmMain call, the full parameter list, and
        // the single parameter read by its key.
        QStringList values;
        const auto valueIn = [&](const QByteArray& bytes) {
            const DataPacket packet = decodePacket(bytes);
            const RecordStore& rows = packet.levels[0].store;
            for (int row = 0; row < rows.rowCount(); ++row)
                if (rows.stringValue(RecordStore::RowId(row), rows.indexOf(u"PARAM")) == u"ClonePswInicial"_qs)
                    return rows.stringValue(RecordStore::RowId(row), rows.indexOf(u"VALOR"));
            // A marker for a missing row keeps it apart from an empty value, so three empty
            // strings prove that the row arrived and only its value was withheld.
            return u"(sin fila)"_qs;
        };
        values << valueIn(connection.handler->handle({u"rdmMain"_qs, 3, {connection.session}}).result.toBytes());
        // The first provider takes no parameters; the second is narrowed to the one row by
        // PARAM_ID.
        for (const auto& [provider, params] :
             {std::pair{u"prParamsSys"_qs, Variant()},
              std::pair{u"prParamSys"_qs, Variant::arrayOf({Variant::arrayOf({u"PARAM_ID"_qs, m_parameter})})}}) {
            const VariantArray arguments{provider, -1, 0, 0, QString(), params, SessionEnvelope(connection.session)};
            values << valueIn(connection.handler->handle({u"rdmMDU"_qs, ProviderMethod::GetRecords, arguments}).result.toBytes());
        }
        return values;
    }

    std::shared_ptr<const ServerModules> m_modules = MakeAppServerModules();
    quint64 m_connections = 0;
    int m_parameter = 0;
};

// The clone password reaches the user administrators, by every road; any
// other session gets the row with its value empty.
TEST_P(SecretParametersTest, TheClonePasswordGoesOnlyToUserAdministrators)
{
    Connection admin = connect(u"admin"_qs, AdminPassword);
    Connection cashier = connect(u"cajero"_qs, ClerkPassword);
    EXPECT_EQ(clonePasswords(admin), QStringList(3, u"5908.k"_qs));
    EXPECT_EQ(clonePasswords(cashier), QStringList(3, QString()));
}

// A system administrator who does not administer users keeps the other
// parameters, but neither reads nor changes the clone password.
TEST_P(SecretParametersTest, OnlyItsReadersChangeASecretParameter)
{
    // The groups are stored before connect(), so the login already sees a user who is a system
    // administrator and nothing else.
    db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'cajero'"_qs, {StoredGroupSet({SysAdminGroup})});
    Connection system = connect(u"cajero"_qs, ClerkPassword);
    EXPECT_EQ(clonePasswords(system), QStringList(3, QString()));
    const ProviderDecl& provider = m_modules->find(u"rdmMDU"_qs).providers().find(u"prParamSys"_qs);
    ProviderDelta change(provider);
    const QString note = db().scalar(u"SELECT NOTA FROM PARAM_SYS WHERE PARAM_ID = ?"_qs, {m_parameter}).toString();
    // A change travels as two rows, the old values followed by the key and the new ones. The old
    // note is read from the database, so the refusal cannot be due to a stale original.
    change.add(0, rsOriginal, {{u"PARAM_ID"_qs, m_parameter}, {u"PARAM"_qs, u"ClonePswInicial"_qs}, {u"NOTA"_qs, note}});
    // Only the note changes and the secret value is not touched, yet the update must be refused:
    // the protection covers the whole row.
    change.add(0, rsModified, {{u"PARAM_ID"_qs, m_parameter}, {u"NOTA"_qs, u"Otra nota"_qs}});
    const VariantArray arguments{u"prParamSys"_qs, Variant(encodePacket(change.packet)), -1, 0,
                                 SessionEnvelope(system.session)};
    const ApplyResult result = ApplyResult::fromVariant(
        system.handler->handle({u"rdmMDU"_qs, ProviderMethod::ApplyUpdates, arguments}).result);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors[0].message.toStdString(),
              u"Solo un administrador de usuarios puede modificar el parámetro ClonePswInicial."_qs.toStdString());
    // Reads the table directly to confirm that the reported error also kept the note from being
    // written.
    EXPECT_NE(db().scalar(u"SELECT NOTA FROM PARAM_SYS WHERE PARAM_ID = ?"_qs, {m_parameter}).toString(), u"Otra nota"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, SecretParametersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SecretParametersTests

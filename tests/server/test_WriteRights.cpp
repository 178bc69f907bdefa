/*
 * Checks who may change data through the providers and numbered calls of the server modules. The
 * first test only reads declarations; the others migrate a database, load demo users with their
 * stored groups and put them before checkWriteRight and checkCallRight, which throw when a user
 * may not write. The last test builds a module that declares no rights and expects its provider
 * and its call to be refused even for the administrator.
 */
#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"

#include <gtest/gtest.h>

namespace WriteRightsTests {

using namespace AppServerTestSupport;

// Every provider that takes changes and every numbered call names who may
// write through it, so that one a later change adds cannot write on no
// one's authority. (A call that names no one runs with writes refused.)
TEST(WriteRights, EveryProviderThatTakesChangesDeclaresItsRight)
{
    const auto modules = MakeAppServerModules();
    // Gathers every offender as module.provider, so one run names them all. Providers without an
    // update table take no changes and are passed over.
    QStringList undeclared;
    for (const ServerModule* module : modules->all())
        for (const QString& name : module->providers().names())
            if (!module->providers().find(name).updateTable.isEmpty() && !module->writeRight(name).declared())
                undeclared.append(module->name() + u'.' + name);
    EXPECT_TRUE(undeclared.isEmpty()) << undeclared.join(u"\n"_qs).toStdString();
}

class WriteRightsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // Builds the user from the stored row, as the right checks need the group set. If the name is
    // not found, the user keeps its default id and groups, with only the name filled in.
    SessionUser user(const QString& name)
    {
        SessionUser user;
        user.userName = name;
        db().select(u"SELECT USR_ID, GRUPOS FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}, [&](const QSqlQuery& row) {
            user.userId = row.value(0).toInt();
            user.groups = row.value(1).toByteArray();
        });
        return user;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// The demo cashier writes what her menu shows (clients, receipts, cash)
// and nothing else; the administrator writes everything.
TEST_P(WriteRightsTest, ACashierWritesWhatHerMenuShowsAndAnAdministratorEverything)
{
    const SessionUser cashier = user(u"cajero"_qs);
    const SessionUser admin = user(u"admin"_qs);
    // A row describes either a provider or a call: the call number is used only when the provider
    // text is empty, and is 0 otherwise.
    const struct
    {
        const char* module;
        const char* provider; // empty for a call
        int call;
        bool cashierWrites;
    } cases[] = {
        {"rdmMDP", "prCliente", 0, true},
        {"rdmMDP", "prPersona", 0, true},
        {"rdmMDP", "prProveedor", 0, false},
        {"rdmMDP", "prEmpresa", 0, false},
        {"rdmMDP", "prBanco", 0, false},
        {"rdmMDP", "prPersonal", 0, false},
        {"rdmMDP", "prCuenta", 0, true},
        {"rdmMDG", "prConjunto", 0, false},
        {"rdmMDG", "", 5, false},
        {"rdmMDG", "", 6, false},
        {"rdmMDG", "prCanales", 0, false},
        {"rdmMDG", "prAvisoPrioridad", 0, false},
        {"rdmMDG", "prValEstEvol", 0, false},
        {"rdmMDA", "prArticulo", 0, false},
        {"rdmMDB", "prCbl", 0, false},
        {"rdmMDC", "prRecibo", 0, true},
        {"rdmMDC", "prCbte", 0, true},
        {"rdmMDU", "", 6, false},
    };
    for (const auto& c : cases) {
        const ServerModule& module = m_modules->find(QString::fromLatin1(c.module));
        const QString what = QString::fromLatin1(c.module) + u' '
                           + (*c.provider ? QString::fromLatin1(c.provider) : QString::number(c.call));
        // Picks the check that fits the row, so administrator and cashier go through the same
        // path.
        const auto check = [&](const SessionUser& who) {
            if (*c.provider)
                module.checkWriteRight(QString::fromLatin1(c.provider), who, &db());
            else
                module.checkCallRight(c.call, who, db());
        };
        // The administrator is tried on every row, including those where the cashier is refused,
        // so a refusal below is about the cashier and not about a wrong module or provider name.
        EXPECT_NO_THROW(check(admin)) << what.toStdString();
        if (c.cashierWrites) {
            EXPECT_NO_THROW(check(cashier)) << what.toStdString();
            continue;
        }
        // Caught by hand and not with EXPECT_THROW, so that the message can be compared too: an
        // exception for some other reason would fail the test.
        try {
            check(cashier);
            ADD_FAILURE() << what.toStdString() << ": the cashier writes";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), u"El usuario cajero no tiene permiso para modificar estos datos."_qs)
                << what.toStdString();
        }
    }
}

// A provider or call that declares no right writes for no one: the
// provider is refused before its delta is read, the call's writes are
// refused by the database connection and leave nothing.
TEST_P(WriteRightsTest, AWriteThatDeclaresNoRightIsRefused)
{
    // The administrator passes every case of the test above, so a refusal here can only come from
    // the missing declaration.
    const SessionUser admin = user(u"admin"_qs);
    ServerModule module(u"rdmPrueba"_qs);
    // Built without naming a right; the call added next names none either, and its body tries a
    // real insert through the context's database.
    module.addProvider(ProviderBuilder(u"prCanalSinPermiso", Tables::Canales()).takeAll().build());
    module.addCall({1, u"Escribe"_qs, {u"SessionID"_qs}, CallSession::Connection, -1, [](CallContext& context) {
                        context.database.exec(u"INSERT INTO CANALES (DESCRIPCION) VALUES (?)"_qs, {u"Nuevo"_qs});
                        return Variant(true);
                    }});
    try {
        module.checkWriteRight(u"prCanalSinPermiso"_qs, admin, &db());
        ADD_FAILURE() << "the provider took changes";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"prCanalSinPermiso no declara quién puede modificar sus datos: nadie puede hacerlo."_qs);
    }
    // Counted before the call and again at the end: the message alone would not prove that the
    // insert left no row.
    const int channels = db().scalar(u"SELECT COUNT(*) FROM CANALES"_qs).toInt();
    ConnectionSession session;
    const ServerModules none;
    // Must come before the arguments are built, because open is what issues the id they carry.
    session.open(admin);
    VariantArray arguments{session.id()};
    CallContext context{db(), session, none, arguments};
    try {
        module.call(1, context);
        ADD_FAILURE() << "the call wrote";
    } catch (const Exception& error) {
        // The message names module and call, rdmPrueba.Escribe, whereas the provider's refusal
        // names the provider alone.
        EXPECT_EQ(error.message(), u"rdmPrueba.Escribe no declara quién puede modificar datos: no se guardó nada."_qs);
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CANALES"_qs).toInt(), channels);
}

INSTANTIATE_TEST_SUITE_P(Backends, WriteRightsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace WriteRightsTests

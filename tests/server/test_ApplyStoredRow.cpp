/*
 * Saves hand-built deltas through the provider engine and checks that a save is judged against the
 * stored row, not against what the delta says the row was. The tests take a provider from the
 * application's modules, pair an original record with a modified one, apply them as a chosen user
 * and compare the text of the first error. A stale value refuses the save when it sits in the
 * field being changed, but not when it sits in a field left alone. The order of saves within a
 * test matters, because later ones rely on what earlier ones wrote.
 */
#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/qnBitsMngr.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/UsersSchema.h"

#include <QSqlQuery>

namespace ApplyStoredRowTests {

using namespace AppServerTestSupport;

const QString ChangedMessage =
    u"El registro fue modificado por otro usuario después de leerlo. Vuelva a leerlo e intente de nuevo."_qs;

class ApplyStoredRowTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the migration works on the database that db()
        // returns.
        StorageTest::SetUp();
        MigrateCore(db());
    }

    const ProviderDecl& provider(const QString& module, const QString& name) const
    {
        return m_modules->find(module).providers().find(name);
    }
    int userId(const QString& name)
    {
        return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toInt();
    }
    // The database is a parameter so that a test can save through a second connection. The engine
    // lives for this one call, so no engine state passes from one save to the next.
    static ApplyResult apply(Database& database, const ProviderDecl& target, const ProviderDelta& delta, int user)
    {
        ProviderEngine engine(database);
        return engine.applyUpdates(target, delta.packet, -1, ApplyRequest{user, Variant()});
    }
    // A save without errors yields a marker text, so success and refusal are compared in the same
    // way and a failing check prints the actual message.
    static QString firstRefusal(const ApplyResult& result)
    {
        return result.errors.isEmpty() ? u"(sin error)"_qs : result.errors.front().message;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// A user administrator who claims that a user already holds group 1 does
// not get it written: the rule reads the stored groups, and the stored
// row no longer being what the delta says it was refuses the save.
TEST_P(ApplyStoredRowTest, AForgedOriginalIsRefusedForBothUserProviders)
{
    const int clerk = userId(u"cajero"_qs);
    const QByteArray userAdmin = StoredGroupSet({UserAdminGroup});
    db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {userAdmin, clerk});
    // The claimed and the wanted sets differ only in CashierGroup, so a rule that compared the
    // delta's two records would see no change to group 1.
    const QByteArray claimed = StoredGroupSet({SysAdminGroup, UserAdminGroup});
    const QByteArray wanted = StoredGroupSet({SysAdminGroup, UserAdminGroup, CashierGroup});
    for (const QString& name : {u"prUsrPrm"_qs, u"prUsuario"_qs}) {
        const ProviderDecl& users = provider(u"rdmMDU"_qs, name);
        ProviderDelta delta(users);
        delta.add(0, rsOriginal, {{u"USR_ID"_qs, clerk}, {u"GRUPOS"_qs, claimed}});
        delta.add(0, rsModified, {{u"USR_ID"_qs, clerk}, {u"GRUPOS"_qs, wanted}});
        EXPECT_EQ(firstRefusal(apply(db(), users, delta, clerk)), ChangedMessage) << name.toStdString();
        // The refused save must leave the stored groups as they were, which also lets the second
        // provider start from the same row.
        EXPECT_EQ(db().scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {clerk}).toByteArray(), userAdmin)
            << name.toStdString();

        // Told the truth about the stored row, the rule still refuses group 1.
        ProviderDelta honest(users);
        // Here the original matches the stored row, so the changed-row refusal no longer applies
        // and the group rule answers with its own message.
        honest.add(0, rsOriginal, {{u"USR_ID"_qs, clerk}, {u"GRUPOS"_qs, userAdmin}});
        honest.add(0, rsModified, {{u"USR_ID"_qs, clerk}, {u"GRUPOS"_qs, wanted}});
        EXPECT_EQ(firstRefusal(apply(db(), users, honest, clerk)),
                  u"Solo un administrador del sistema puede dar o quitar el grupo de administradores del sistema."_qs)
            << name.toStdString();
    }
}

// Two clerks read one client; each saves from a connection of its own.
TEST_P(ApplyStoredRowTest, TwoClerksEditingOneClientSaveDifferentFieldsAndTheSecondOfOneFieldIsRefused)
{
    Database other(dbSettings());
    const ProviderDecl& clients = provider(u"rdmMDP"_qs, u"prCliente"_qs);
    const int admin = userId(u"admin"_qs);
    const int client = db().scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
    const QString code = db().scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toString();
    const QVariant zone = db().scalar(u"SELECT ZONA_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client});
    // A null zone is replaced by 0, because in SQL a comparison with NULL is never true and the
    // query would then find no other zone.
    const int newZone = db().scalar(u"SELECT MAX(ZONA_ID) FROM ZONAS WHERE ZONA_ID <> ?"_qs,
                                    {zone.isNull() ? QVariant(0) : zone}).toInt();
    ASSERT_GT(newZone, 0);
    const Variant readZone = zone.isNull() ? Variant::null() : Variant(zone.toInt());
    // Both clerks share this reading and it is never refreshed, so each edit below starts from the
    // values as they stood before the first save.
    const Values read{{u"CLI_ID"_qs, client}, {u"COD_CLI"_qs, code}, {u"NOM_FANTASIA"_qs, Variant::null()},
                      {u"ZONA_ID"_qs, readZone}};
    // Builds a delta whose two records carry the same four fields and differ in just the one
    // named.
    const auto edit = [&](const QString& field, const Variant& value) {
        ProviderDelta delta(clients);
        delta.add(0, rsOriginal, read);
        Values changed = read;
        for (auto& [name, old] : changed)
            if (name == field)
                old = value;
        delta.add(0, rsModified, changed);
        return delta;
    };

    EXPECT_EQ(firstRefusal(apply(db(), clients, edit(u"NOM_FANTASIA"_qs, u"La Esquina"_qs), admin)), u"(sin error)"_qs);
    // The same field, read before the first save: refused naming the client, nothing written.
    EXPECT_EQ(firstRefusal(apply(other, clients, edit(u"NOM_FANTASIA"_qs, u"El Rincón"_qs), admin)),
              u"El registro \"%1\" fue modificado por otro usuario después de leerlo. Vuelva a leerlo e intente de "
              "nuevo."_qs.arg(code));
    // Another field of the same reading: saved, and the first clerk's change stays.
    EXPECT_EQ(firstRefusal(apply(other, clients, edit(u"ZONA_ID"_qs, newZone), admin)), u"(sin error)"_qs);
    // The zone save still carried the old null name in both of its records. Finding La Esquina
    // here shows that a field the delta did not change is not written back.
    db().select(u"SELECT NOM_FANTASIA, ZONA_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}, [&](const QSqlQuery& row) {
        EXPECT_EQ(row.value(0).toString(), u"La Esquina"_qs);
        EXPECT_EQ(row.value(1).toInt(), newZone);
    });

    // A deletion of a row changed since it was read is refused too.
    ProviderDelta removal(clients);
    // A deletion sends the reading alone. By now both its name and its zone differ from the stored
    // row.
    removal.add(0, rsDeleted, read);
    EXPECT_EQ(firstRefusal(apply(other, clients, removal, admin)).toStdString(),
              u"El registro \"%1\" fue modificado por otro usuario después de leerlo. Vuelva a leerlo e intente de "
              "nuevo."_qs.arg(code).toStdString());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ApplyStoredRowTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ApplyStoredRowTests

/*
 * Checks the rules that run before a client or an account is saved: who may change the generic
 * client, and that a client gets no second current account. Most tests build an ApplyRow by hand
 * and call the provider's beforeUpdateRecord directly, so just the rule runs and a refusal shows
 * as an exception. The note test sends a whole delta through ProviderEngine instead, where a
 * refusal comes back in the result's errors. The user id in the request decides what is allowed.
 */
#include "server/persons/ClientSaveRules.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"
#include "server/ProviderPacket.h"
#include "server/ServerModules.h"

#include <QSqlQuery>

namespace ClientSaveRulesTests {

using namespace AppServerTestSupport;

class ClientSaveRulesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // The reference points into m_modules, which the fixture keeps for the whole test.
    const ProviderDecl& provider(const QString& name) const
    {
        return m_modules->find(u"rdmMDP"_qs).providers().find(name);
    }

    // An unknown name gives a null value and so 0, which is why the first test asserts a positive
    // id before it trusts a refusal.
    int userNamed(const QString& name) { return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toInt(); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// The generic client is changed only by a system administrator, whatever
// the client program allowed.
TEST_P(ClientSaveRulesTest, OnlyAnAdministratorChangesTheGenericClient)
{
    const ProviderDecl& clients = provider(u"prCliente"_qs);
    // The generic client is whichever one the CliGenID parameter names, so the test reads it and
    // fixes no number.
    const int generic = db().scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CliGenID'"_qs).toInt();
    // The newest client stands for an ordinary one. The assertion below stops the test if it
    // happens to be the generic one, since the third case would then mean nothing.
    const int other = db().scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
    ASSERT_NE(generic, other);
    // The cases vary one thing at a time: the cashier is refused on the generic client, then the
    // user changes, then the client.
    for (const auto& [user, cliID, refused] : {std::tuple{u"cajero"_qs, generic, true},
                                                std::tuple{u"admin"_qs, generic, false},
                                                std::tuple{u"cajero"_qs, other, false}}) {
        ApplyRequest request;
        request.userId = userNamed(user);
        ASSERT_GT(request.userId, 0) << user.toStdString();
        // The row holds the new values first and then the key that identifies the stored client.
        ApplyRow row{ApplyKind::Modify, clients, db(), {{u"CLI_ID"_qs, cliID}, {u"NOM_FANTASIA"_qs, u"Otro"_qs}},
                     {{u"CLI_ID"_qs, cliID}}, request, {}, {}};
        if (refused)
            EXPECT_THROW(clients.beforeUpdateRecord(row), Exception) << user.toStdString();
        else
            EXPECT_NO_THROW(clients.beforeUpdateRecord(row)) << user.toStdString();
    }
}

// The demo's occasional buyer is a final consumer of its own: a member is
// neither sold to as generic nor kept from the cashier's edits.
TEST_P(ClientSaveRulesTest, TheDemosGenericClientIsAFinalConsumerOfItsOwn)
{
    const int generic = db().scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CliGenID'"_qs).toInt();
    // The type condition is part of the query, so a generic client of another type gives an empty
    // name and fails the same comparison.
    EXPECT_EQ(db().scalar(u"SELECT P.RZ_SOC FROM CLIENTES C JOIN PERSONAS P ON P.PER_ID = C.PER_ID "
                          "WHERE C.CLI_ID = ? AND C.CLI_TIPO_ID = 1"_qs,
                          {generic})
                  .toString(),
              u"Consumidor Final"_qs);
    // A missing code would give 0, and the rule would then pass for a client that does not exist.
    const int member = db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
    ASSERT_GT(member, 0);
    const ProviderDecl& clients = provider(u"prCliente"_qs);
    ApplyRequest request;
    request.userId = userNamed(u"cajero"_qs);
    ApplyRow row{ApplyKind::Modify, clients, db(), {{u"CLI_ID"_qs, member}, {u"NOM_FANTASIA"_qs, u"Otro"_qs}},
                 {{u"CLI_ID"_qs, member}}, request, {}, {}};
    // The cashier is refused on the generic client in the test above, so passing here shows that
    // the member is not taken for it.
    EXPECT_NO_THROW(clients.beforeUpdateRecord(row));
}

// A note added to the generic client through its nested rows alone runs
// the client's rule: a cashier's is refused, an administrator's saved.
TEST_P(ClientSaveRulesTest, ACashiersNoteOnTheGenericClientIsRefused)
{
    const ProviderDecl& clients = provider(u"prCliente"_qs);
    const int generic = db().scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CliGenID'"_qs).toInt();
    // The delta addresses nested rows by their place in this list, so the notes' level is looked
    // up by provider name.
    const QList<ProviderLevel> levels = ProviderLevels(clients);
    int notesLevel = -1;
    for (int level = 0; level < levels.size(); ++level)
        if (levels[level].provider->name == u"prCliNotasNested"_qs)
            notesLevel = level;
    // Level 0 is the client itself and -1 means not found, so a nested level has to be above 0.
    ASSERT_GT(notesLevel, 0);
    const auto addNote = [&](const QString& user) {
        ProviderDelta delta(clients);
        const auto master = delta.add(0, rsUnmodified, {{u"CLI_ID"_qs, generic}});
        // The client row has no change of its own; the added flag says that its nested rows do.
        // This is the case where a rule run for changed client rows alone would be missed.
        delta.packet.levels[0].rowStates[master] = quint8(rsUnmodified | rsDetailUpdates);
        // The note's key is a negative placeholder for a row not yet stored. Its text carries the
        // user's name, so the stored notes tell who got through.
        delta.add(notesLevel, rsInserted,
                  {{u"CLI_NOTAS_ID"_qs, -1}, {u"CLI_ID"_qs, generic}, {u"FECHA"_qs, TDateTime::encodeDate(2026, 5, 4)},
                   {u"NOTA"_qs, u"Nota de "_qs + user}},
                  master);
        ProviderEngine engine(db());
        return engine.applyUpdates(clients, delta.packet, -1, ApplyRequest{userNamed(user), Variant()});
    };
    // The cashier goes first, and the final list then also proves that the refused note left no
    // row behind.
    EXPECT_FALSE(addNote(u"cajero"_qs).errors.isEmpty());
    const ApplyResult admin = addNote(u"admin"_qs);
    EXPECT_TRUE(admin.errors.isEmpty()) << admin.errors.value(0).message.toStdString();
    QStringList notes;
    // The pattern picks out the notes added here and passes over others the client may have.
    db().select(u"SELECT NOTA FROM CLI_NOTAS WHERE CLI_ID = ? AND NOTA LIKE 'Nota de %'"_qs, {generic},
                [&](const QSqlQuery& row) { notes << row.value(0).toString(); });
    EXPECT_EQ(notes, QStringList{u"Nota de admin"_qs});
}

// A client keeps one current account (type 301).
TEST_P(ClientSaveRulesTest, AClientHasOneCurrentAccount)
{
    const ProviderDecl& accounts = provider(u"prCuenta"_qs);
    // The lowest client with no account of type 301 is chosen, so the first check has nothing to
    // collide with.
    const int client = db().scalar(u"SELECT MIN(c.CLI_ID) FROM CLIENTES c WHERE NOT EXISTS (SELECT 1 FROM CUENTAS a "
                                   "WHERE a.BZO_ID = 1 AND a.ID = c.CLI_ID AND a.CTA_TIPO_ID = 301)"_qs)
                           .toInt();
    const ApplyRequest request;
    // Both calls pass the same row, so the different outcome can come only from what CUENTAS holds
    // by then.
    const auto insert = [&] {
        ApplyRow row{ApplyKind::Insert, accounts, db(),
                     {{u"BZO_ID"_qs, 1}, {u"ID"_qs, client}, {u"CTA_TIPO_ID"_qs, 301}, {u"CUENTA"_qs, u"Cta. Cte."_qs}},
                     {}, request, {}, {}};
        accounts.beforeUpdateRecord(row);
    };
    EXPECT_NO_THROW(insert());
    // Calling the rule does not store the account, so the row is written here by SQL for the
    // second call to find.
    db().exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, CUENTA, FEC_INI) VALUES (1, ?, 301, 'CC-1', "
              "'Cta. Cte.', '2024-01-01')"_qs,
              {client});
    EXPECT_THROW(insert(), Exception);
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientSaveRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ClientSaveRulesTests

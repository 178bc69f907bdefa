/*
 * Calls the apply of several datasets through its module, as a client does, and checks that they
 * are written as one unit. The fixture registers a module with two providers and opens an
 * administrator's session. Each test lines up a list of deltas with a list of module and provider
 * pairs, matched by position. applyMulti sends both, returns the number of errors and puts the
 * results in place of the deltas, so row counts are taken before the call and compared after it.
 */
#include "server/MultiApply.h"

#include "AppServerTestSupport.h"
#include "packet/ApplyResult.h"
#include "server/ProviderError.h"
#include "server/ServerModules.h"
#include "ServerTestDatabase.h"
#include "server/CoreSchema.h"
#include "server/Session.h"

namespace MultiApplyTests {

using AppServerTestSupport::InsertDelta;
using AppServerTestSupport::SessionEnvelope;

class MultiApplyTest : public StorageTest
{
protected:
    // The providers are built before the body runs, because the module registers them there.
    MultiApplyTest() : m_providers(MakeTestProviders())
    {
        auto module = std::make_unique<ServerModule>(u"rdmTest"_qs);
        module->addProvider(m_providers.clients, AdministratorGroups);
        module->addProvider(m_providers.localities, AdministratorGroups);
        m_modules.add(std::move(module));
        m_session.open({1, u"admin"_qs, StoredGroupSet({SysAdminGroup, UserAdminGroup}), false, 0, {}});
    }

    // Call 3000 as the client makes it; deltas is replaced by the results.
    int applyMulti(Variant& deltas, const Variant& providers)
    {
        // The envelope carries the id of the session opened in the constructor, the same one the
        // context refers to.
        VariantArray arguments{deltas, providers, SessionEnvelope(m_session.id())};
        CallContext context{db(), m_session, m_modules, arguments};
        const int errors = m_modules.find(u"rdmTest"_qs).call(ApplyUpdatesMultiCall, context).toInt();
        // The call leaves its results in the first argument. If it throws, this line is not
        // reached and the caller's deltas stay as they were.
        deltas = arguments[0];
        return errors;
    }

    static Variant pair(const QString& provider) { return Variant::arrayOf({u"rdmTest"_qs, provider}); }
    Variant locality(const QString& name) const
    {
        // The -1 is a provisional key; the server assigns the real one and reports it in the
        // result.
        return InsertDelta(*m_providers.localities, {{{u"LOC_ID"_qs, -1}, {u"LOCALIDAD"_qs, name}}});
    }
    // Takes a Variant rather than a string so that a test can send a null name, which the provider
    // refuses.
    Variant client(const Variant& name) const
    {
        return InsertDelta(*m_providers.clients, {{{u"CLI_ID"_qs, -1}, {u"NOMBRE"_qs, name}, {u"CATEGORIA"_qs, 9}}});
    }
    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(); }

    TestProviders m_providers;
    ServerModules m_modules;
    ConnectionSession m_session;
};

TEST_P(MultiApplyTest, AFailedDatasetLeavesEveryTableAsItWasAndIsTheOnlyResult)
{
    const int localities = count(u"PRUEBA_LOCALIDADES"_qs);
    const int clients = count(u"PRUEBA_CLIENTES"_qs);
    // The failing client sits between two valid localities, so the test covers a dataset before
    // the failure and one after it.
    Variant deltas = Variant::arrayOf({locality(u"Mendoza"_qs), client(Variant::null()), locality(u"Salta"_qs)});
    const Variant providers =
        Variant::arrayOf({pair(u"prLocalidades"_qs), pair(u"prClientes"_qs), pair(u"prLocalidades"_qs)});

    EXPECT_EQ(applyMulti(deltas, providers), 1);
    EXPECT_EQ(count(u"PRUEBA_LOCALIDADES"_qs), localities);
    EXPECT_EQ(count(u"PRUEBA_CLIENTES"_qs), clients);
    ASSERT_EQ(deltas.count(), 3);
    // Mendoza had no error of its own, but its result is null as well: only the dataset that
    // failed gets an answer.
    EXPECT_TRUE(deltas[0].isNull());
    EXPECT_TRUE(deltas[2].isNull());
    const ApplyResult failed = ApplyResult::fromVariant(deltas[1]);
    EXPECT_TRUE(failed.rolledBack);
    ASSERT_EQ(failed.errors.size(), 1);
    EXPECT_EQ(failed.errors[0].message, u"El campo \"Nombre\" es obligatorio."_qs);
}

TEST_P(MultiApplyTest, DatasetsWrittenTogetherEachAnswerTheKeysTheServerGave)
{
    const int localities = count(u"PRUEBA_LOCALIDADES"_qs);
    // The null stands for a dataset with nothing to write. It still takes a place in both lists,
    // so that the later entries stay matched.
    Variant deltas = Variant::arrayOf({locality(u"Mendoza"_qs), Variant::null(), client(u"Nuevo socio"_qs)});
    const Variant providers =
        Variant::arrayOf({pair(u"prLocalidades"_qs), pair(u"prLocalidades"_qs), pair(u"prClientes"_qs)});

    EXPECT_EQ(applyMulti(deltas, providers), 0);
    ASSERT_EQ(deltas.count(), 3);
    EXPECT_TRUE(deltas[1].isNull()) << "a dataset without changes";
    // Looks for the key among the values the server changed in the first top-level row, the only
    // one each delta inserts. It gives 0 when the key was not reported.
    const auto keyGiven = [](const Variant& result, const QString& field) {
        const ApplyResult outcome = ApplyResult::fromVariant(result);
        EXPECT_FALSE(outcome.rolledBack);
        EXPECT_TRUE(outcome.errors.isEmpty());
        for (const AppliedRowValues& row : outcome.changedValues)
            for (const auto& [name, value] : row.values)
                if (row.level == 0 && row.ordinal == 0 && name == field)
                    return value.toInt();
        return 0;
    };
    EXPECT_EQ(keyGiven(deltas[0], u"LOC_ID"_qs),
              db().scalar(u"SELECT LOC_ID FROM PRUEBA_LOCALIDADES WHERE LOCALIDAD = 'Mendoza'"_qs).toInt());
    EXPECT_EQ(keyGiven(deltas[2], u"CLI_ID"_qs),
              db().scalar(u"SELECT CLI_ID FROM PRUEBA_CLIENTES WHERE NOMBRE = 'Nuevo socio'"_qs).toInt());
    // Two entries name the localities provider, but one has no delta, so just one row is added.
    EXPECT_EQ(count(u"PRUEBA_LOCALIDADES"_qs), localities + 1);
}

TEST_P(MultiApplyTest, MalformedCallsAreRefusedBeforeAnythingIsWritten)
{
    const int localities = count(u"PRUEBA_LOCALIDADES"_qs);
    const Variant good = locality(u"Mendoza"_qs);
    struct Case
    {
        const char* what;
        Variant deltas;
        Variant providers;
    };
    // In every case the first delta and its provider are valid. If the entries were checked one by
    // one while writing, Mendoza could already be stored when the second is refused.
    const Case cases[] = {
        {"fewer providers", Variant::arrayOf({good, good}), Variant::arrayOf({pair(u"prLocalidades"_qs)})},
        {"unknown provider", Variant::arrayOf({good, good}),
         Variant::arrayOf({pair(u"prLocalidades"_qs), pair(u"prNada"_qs)})},
        {"unknown module", Variant::arrayOf({good, good}),
         Variant::arrayOf({pair(u"prLocalidades"_qs), Variant::arrayOf({u"rdmNada"_qs, u"prLocalidades"_qs})})},
        {"provider not a pair", Variant::arrayOf({good, good}),
         Variant::arrayOf({pair(u"prLocalidades"_qs), u"prLocalidades"_qs})},
        {"delta not a packet", Variant::arrayOf({good, u"basura"_qs}),
         Variant::arrayOf({pair(u"prLocalidades"_qs), pair(u"prLocalidades"_qs)})},
        {"packet not a delta", Variant::arrayOf({good, QByteArray("QNTR")}),
         Variant::arrayOf({pair(u"prLocalidades"_qs), pair(u"prLocalidades"_qs)})},
    };
    for (const Case& c : cases) {
        // applyMulti takes its deltas by reference to replace them, so it gets a copy of the
        // constant case.
        Variant deltas = c.deltas;
        EXPECT_THROW(applyMulti(deltas, c.providers), Exception) << c.what;
        EXPECT_EQ(count(u"PRUEBA_LOCALIDADES"_qs), localities) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MultiApplyTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MultiApplyTests

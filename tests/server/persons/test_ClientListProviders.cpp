/*
 * Reads the person module's client list providers on a migrated demo database and compares what
 * they return, row by row, with known codes and texts. Each check goes through read(), which looks
 * up a provider by module and name, runs it through a fresh ProviderEngine and decodes the packet;
 * codes() reduces that to the COD_CLI column. Conditions narrow a list by column name, while
 * params fill a provider's own parameters. The lists are compared as QStringList, so row order
 * counts as much as content.
 */
#include "server/persons/ClientListProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/DataPacket.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace ClientListProvidersTests {

using namespace AppServerTestSupport;

class ClientListsTest : public StorageTest
{
protected:
    // MigrateCore must run after the base set-up has opened the database, because the expected
    // codes are those of the demo rows it leaves.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // Conditions travel in the request envelope and params as an array of name and value pairs, so
    // a call with neither asks for the provider's whole list.
    DataPacket read(const QString& module, const QString& name, const Variant& conditions = Variant(),
                    const QList<QPair<QString, Variant>>& params = {})
    {
        VariantArray items;
        for (const auto& [param, value] : params)
            items.append(Variant::arrayOf({param, value}));
        // A new engine for each read keeps one request from leaving anything behind for the next.
        ProviderEngine engine(db());
        const ProviderDecl& provider = m_modules->find(module).providers().find(name);
        return decodePacket(engine.getRecords(provider, -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    QStringList codes(const QString& provider, const Variant& conditions = Variant())
    {
        return ColumnTexts(read(u"rdmMDP"_qs, provider, conditions), u"COD_CLI"_qs);
    }

    // The provider declarations that read() refers to belong to these modules, so they have to
    // live as long as the test.
    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

TEST_P(ClientListsTest, TheFilterNarrowsByTheNamesOfItsConditions)
{
    // The unfiltered list is the baseline of twelve members that the filtered lists below are cut
    // from. In the conditions, the last number picks the comparison: 1 behaves as equality in
    // these checks.
    EXPECT_EQ(codes(u"prAfiliados"_qs),
              (QStringList{u"A000001"_qs, u"A000002"_qs, u"ESC001"_qs, u"ESC002"_qs, u"R000001"_qs, u"A000091"_qs,
                           u"A000092"_qs, u"A000093"_qs, u"A000094"_qs, u"A000095"_qs, u"A000096"_qs, u"A000097"_qs}));
    // Female members (sex 3): the condition names a column of the person.
    EXPECT_EQ(codes(u"prAfiliados"_qs, Variant::arrayOf({Condition(u"PERSONAS.SEXO_ID"_qs, 3, 1)})),
              (QStringList{u"A000002"_qs, u"ESC001"_qs, u"R000001"_qs}));
    // The locality and province come from the main address.
    EXPECT_EQ(codes(u"prAfiliados"_qs, Variant::arrayOf({Condition(u"PERSONAS.LOC_ID"_qs, 1, 1),
                                                         Condition(u"CLIENTES.PLAN_ID"_qs, 2, 1)})),
              (QStringList{u"A000001"_qs, u"A000002"_qs}));
    // No member lives in locality 2. An ignored condition would give back all twelve codes, so the
    // empty list shows that it was applied.
    EXPECT_TRUE(codes(u"prAfiliados"_qs, Variant::arrayOf({Condition(u"PERSONAS.LOC_ID"_qs, 2, 1)})).isEmpty());
    // The payroll agreement's members.
    EXPECT_EQ(codes(u"prAfiliados"_qs, Variant::arrayOf({Condition(u"CLIENTES.CONV_CLI_ID"_qs, 1, 1)})),
              (QStringList{u"A000001"_qs, u"A000002"_qs, u"A000094"_qs, u"A000095"_qs}));
    // As above, an empty result tells an applied condition from an ignored one.
    EXPECT_TRUE(codes(u"prAfiliados"_qs, Variant::arrayOf({Condition(u"PERSONAS.PROF_ID"_qs, 1, 1)})).isEmpty());
}

TEST_P(ClientListsTest, ClientsAreTheRowsOfTheirTypeAndTheMemberRowCarriesItsPerson)
{
    // The person is found by tax number, so no key is fixed here. The new client closes the
    // expected list below as C1.
    db().exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA) SELECT PER_ID, 1, 'C1', '2024-01-02' "
              "FROM PERSONAS WHERE CUIT = '30712345671'"_qs);
    // The demo's shop clients, the agreements' institutions and the one added.
    EXPECT_EQ(codes(u"prClientes"_qs, Variant::arrayOf({Condition(u"CLIENTES.CLI_TIPO_ID"_qs, 1, 1)})),
              (QStringList{u"000001"_qs, u"000002"_qs, u"999999"_qs, u"000010"_qs, u"000011"_qs, u"000003"_qs,
                           u"000004"_qs, u"000090"_qs, u"000020"_qs, u"000095"_qs, u"C1"_qs}));
    // The column is named here without its table, and the filter has to resolve it just as well.
    // One member matches, so each column below is a list of one text.
    const DataPacket perez =
        read(u"rdmMDP"_qs, u"prAfiliados"_qs, Variant::arrayOf({Condition(u"COD_CLI"_qs, u"A000001"_qs, 1)}));
    EXPECT_EQ(ColumnTexts(perez, u"RZ_SOC"_qs), QStringList{u"Pérez Juan Carlos"_qs});
    EXPECT_EQ(ColumnTexts(perez, u"DOMICILIO"_qs), QStringList{u"Av. San Martín 1450"_qs});
    EXPECT_EQ(ColumnTexts(perez, u"NRO_TEL"_qs), QStringList{u"4223344"_qs});
    // The count comes from the demo's relations of this person: one row.
    EXPECT_EQ(ColumnTexts(perez, u"PER_REL_COUNT"_qs), QStringList{u"1"_qs});
    EXPECT_EQ(ColumnTexts(perez, u"PER_TIPO"_qs), QStringList{u"Física"_qs});
}

// A member's row names its gross-income kind, its registry number and its
// health insurer, which the members' list offers as columns.
TEST_P(ClientListsTest, AMemberRowNamesItsGrossIncomeKindRegistryAndInsurer)
{
    // This subquery is spliced into the statements below, so the person is found by the member's
    // code and no key is written down.
    const QString perez = u"(SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000001')"_qs;
    db().exec(u"UPDATE PERSONAS SET IB_TIPO_ID = 2 WHERE PER_ID = "_qs + perez);
    // MIN without grouping gives exactly one row and an existing profession, so one registry
    // number is stored for the person.
    db().exec(u"INSERT INTO PER_PROF (PER_ID, PROF_ID, NRO_REGISTRO) SELECT "_qs + perez +
              u", MIN(PROF_ID), 'R-12' FROM PROFESIONES"_qs);
    db().exec(u"INSERT INTO PER_OBSOC (PER_ID, OBSOC_ID) SELECT "_qs + perez + u", MIN(OBSOC_ID) FROM OB_SOCIALES"_qs);
    const DataPacket row =
        read(u"rdmMDP"_qs, u"prAfiliados"_qs, Variant::arrayOf({Condition(u"COD_CLI"_qs, u"A000001"_qs, 1)}));
    // The expected text is read from the catalogue itself, so rewording the catalogue does not
    // break the test.
    EXPECT_EQ(ColumnTexts(row, u"IB_TIPO_DESCR"_qs),
              QStringList{db().scalar(u"SELECT IB_TIPO_DESCR FROM IIBB_TIPOS WHERE IB_TIPO_ID = 2"_qs).toString()});
    EXPECT_EQ(ColumnTexts(row, u"NRO_REGISTRO"_qs), QStringList{u"R-12"_qs});
    // The lowest OBSOC_ID is the same insurer that MIN(OBSOC_ID) linked above.
    EXPECT_EQ(ColumnTexts(row, u"OBRA_SOCIAL"_qs),
              QStringList{db().scalar(u"SELECT NOMBRE FROM OB_SOCIALES ORDER BY OBSOC_ID LIMIT 1"_qs).toString()});
}

TEST_P(ClientListsTest, AClientsNotesAreListedWithTheirUserAndClassName)
{
    // The first listed member is A000001, as the first test's order shows.
    const QString member = ColumnTexts(read(u"rdmMDP"_qs, u"prAfiliados"_qs), u"CLI_ID"_qs).value(0);
    // There is no WHERE, so every note gets the same class and the expected text does not depend
    // on which note the member holds.
    db().exec(u"UPDATE CLI_NOTAS SET AVI_PRI_ID = (SELECT AVI_PRI_ID FROM AVISOS_PRIORIDAD WHERE PRIORIDAD = "
              "'Urgente')"_qs);
    // Two modules offer the same notes under different provider names, and both must answer alike.
    // The member is passed as a parameter here, not as a condition.
    for (const auto& [module, provider] : {std::pair{u"rdmMDP"_qs, u"prCliNotas"_qs},
                                           std::pair{u"rdmMDO"_qs, u"prCliNotasView"_qs}}) {
        const DataPacket notes = read(module, provider, Variant(), {{u"CLI_ID"_qs, member.toInt()}});
        EXPECT_EQ(ColumnTexts(notes, u"NOTA"_qs), QStringList{u"Alta de socio por ventanilla."_qs}) << provider.toStdString();
        EXPECT_FALSE(ColumnTexts(notes, u"USR_NAME"_qs).value(0).isEmpty()) << provider.toStdString();
        EXPECT_EQ(ColumnTexts(notes, u"PRIORIDAD"_qs), QStringList{u"Urgente"_qs}) << provider.toStdString();
    }
}

TEST_P(ClientListsTest, AListOfKeysOfAnyLengthSelectsItsRows)
{
    const QStringList ids = ColumnTexts(read(u"rdmMDP"_qs, u"prAfiliados"_qs), u"CLI_ID"_qs);
    VariantArray many;
    // The keys run from 0 down to -39999 and match no client. With one bound placeholder for each,
    // so long a list could pass a database's limit on statement parameters.
    for (int i = 0; i < 40000; ++i)
        many.append(Variant(-i));
    // The second listed member, A000002, is the one real key, and it sits at the very end, so a
    // list cut short would lose it.
    many.append(Variant(ids.value(1).toInt()));
    EXPECT_EQ(codes(u"prAfiliados"_qs, Variant::arrayOf({Condition(u"CLI_ID"_qs, Variant(many), 12)})),
              QStringList{u"A000002"_qs});
    // Comparison 12 keeps the rows whose key is in the list and 13 those whose key is not: twelve
    // members less A000002 leaves eleven, in the same order.
    EXPECT_EQ(codes(u"prAfiliados"_qs, Variant::arrayOf({Condition(u"CLI_ID"_qs, Variant(many), 13)})),
              (QStringList{u"A000001"_qs, u"ESC001"_qs, u"ESC002"_qs, u"R000001"_qs, u"A000091"_qs, u"A000092"_qs,
                           u"A000093"_qs, u"A000094"_qs, u"A000095"_qs, u"A000096"_qs, u"A000097"_qs}));
}

// Each test runs once for each backend, and BackendName labels the runs.
INSTANTIATE_TEST_SUITE_P(Backends, ClientListsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ClientListProvidersTests

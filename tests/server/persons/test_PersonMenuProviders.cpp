/*
 * Checks the menu and person-list providers through a provider engine on a freshly migrated test
 * database. Each test reads records by module and provider name, turns the packet into column
 * texts and compares them with the demo data. Two tests first change rows with SQL, so a read that
 * follows has to reflect the database as it then stands.
 */
#include "server/persons/PersonMenuProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/DataPacket.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace PersonMenuProvidersTests {

using namespace AppServerTestSupport;

class PersonListsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // Builds the request a client would send: the parameters become an array of [name, value]
    // pairs, while the conditions travel separately in the request envelope. Without conditions
    // the envelope carries an empty Variant.
    DataPacket read(const QString& module, const QString& name, const QList<QPair<QString, Variant>>& params,
                    const Variant& conditions = Variant())
    {
        VariantArray items;
        for (const auto& [param, value] : params)
            items.append(Variant::arrayOf({param, value}));
        ProviderEngine engine(db());
        const ProviderDecl& provider = m_modules->find(module).providers().find(name);
        return decodePacket(engine.getRecords(provider, -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    // Built once per test object; read() looks the provider declarations up here and pairs them
    // with its own engine on the test's database.
    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

TEST_P(PersonListsTest, EveryEntityDialogHasAMenuTreeAndHiddenItemsStayOut)
{
    const QStringList forms = ColumnTexts(read(u"rdmMDP"_qs, u"prPerMenuForm"_qs, {}), u"FRM_NAME"_qs);
    for (const char* form : {"dlgPersona", "dlgCliente", "dlgAfiliado", "dlgProveedor", "dlgBanco", "dlgEmpresa",
                             "dlgPersonal"})
        EXPECT_TRUE(forms.contains(QString::fromLatin1(form))) << form;

    // Kept as a lambda because the same question is asked twice, before and after a tab is hidden.
    const auto tabs = [&] {
        return ColumnTexts(read(u"rdmMDU"_qs, u"prPerMenu"_qs, {{u"FRM_NAME"_qs, u"dlgBanco"_qs}}), u"TAB_NAME"_qs);
    };
    const QStringList all = tabs();
    EXPECT_TRUE(all.contains(u"tsSucursales"_qs));
    EXPECT_TRUE(all.contains(u"tsBancos"_qs));
    EXPECT_FALSE(all.contains(u"tsCliente"_qs));
    db().exec(u"UPDATE PER_MENU SET VISIBLE = 'N' WHERE FRM_NAME = 'dlgBanco' AND TAB_NAME = 'tsSucursales'"_qs);
    const QStringList visible = tabs();
    EXPECT_FALSE(visible.contains(u"tsSucursales"_qs));
    // Exactly one fewer: hiding tsSucursales must not take another tab of dlgBanco with it.
    EXPECT_EQ(visible.size(), all.size() - 1);
}

TEST_P(PersonListsTest, ThePersonListShowsEachPersonOnceWithItsDefaultContacts)
{
    // A second, not default, address must not double the row.
    db().exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, LOC_ID, DEFECTO) SELECT PER_ID, 'Otra', 1, 'N' FROM PERSONAS "
              "WHERE CUIT = '20251234567'"_qs);
    const DataPacket perez = read(u"rdmMDP"_qs, u"prPerSelect"_qs, {},
                                  Variant::arrayOf({Condition(u"CUIT"_qs, u"20251234567"_qs, 1)}));
    // An address joined without regard to DEFECTO would give two rows here, one with "Otra".
    ASSERT_EQ(ColumnTexts(perez, u"RZ_SOC"_qs).size(), 1);
    EXPECT_EQ(ColumnTexts(perez, u"DOMICILIO"_qs), QStringList{u"Av. San Martín 1450"_qs});
    EXPECT_EQ(ColumnTexts(perez, u"NRO_TEL"_qs), QStringList{u"4223344"_qs});
    EXPECT_EQ(ColumnTexts(perez, u"MAIL"_qs), QStringList{u"jcperez@correo.com.ar"_qs});
    EXPECT_EQ(ColumnTexts(perez, u"PER_TIPO_ID"_qs), QStringList{u"2"_qs});
    EXPECT_EQ(ColumnTexts(perez, u"PER_REL_COUNT"_qs), QStringList{u"1"_qs});
    // value(0) gives an empty string when there is no row, so a missing row fails the check
    // instead of reading out of range.
    EXPECT_FALSE(ColumnTexts(perez, u"LOCALIDAD"_qs).value(0).isEmpty());
}

TEST_P(PersonListsTest, TheBankSelectorListsEveryBranchWithItsBanksName)
{
    const DataPacket branches = read(u"rdmMDP"_qs, u"prBcoSelect"_qs, {},
                                     Variant::arrayOf({Condition(u"COD_BCO"_qs, u"011"_qs, 1)}));
    // The list comparison is ordered, so the branches must also come in this sequence.
    EXPECT_EQ(ColumnTexts(branches, u"NOM_SUC"_qs), (QStringList{u"Casa central"_qs, u"Córdoba centro"_qs}));
    EXPECT_EQ(ColumnTexts(branches, u"RZ_SOC"_qs).value(0), u"Banco de la Nación Argentina"_qs);
    EXPECT_EQ(ColumnTexts(read(u"rdmMDP"_qs, u"prBancos"_qs, {}), u"RZ_SOC"_qs),
              QStringList{u"Banco de la Nación Argentina"_qs});
}

INSTANTIATE_TEST_SUITE_P(Backends, PersonListsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PersonMenuProvidersTests

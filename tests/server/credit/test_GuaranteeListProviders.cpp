/*
 * Lists a member's guarantees through two providers, one for those backed by a guarantor and one
 * for secured guarantees. Set-up migrates the database and stores four guarantees of the same
 * member, one in each group from 1 to 4; the tests then ask for some of the groups and check which
 * rows and joined names come back. No clerk session is involved, as the providers run directly in
 * a ProviderEngine.
 */
#include "server/credit/GuaranteeListProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/DataPacket.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace GuaranteeListProvidersTests {

using namespace AppServerTestSupport;

class GuaranteeListsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // Migration has to precede the two lookups, which expect the member and the guarantor to
        // be in place; a missing one would come back as id 0.
        MigrateCore(db());
        const int member = db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
        const int guarantor = db().scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '30712345671'"_qs).toInt();
        const QString insert = u"INSERT INTO CLI_FIANZAS (CLI_ID, PER_ID, FZA_GRP_ID, NRO_FZA, IMPORTE, VEH_DOMINIO, "
                               "TIPO, NOTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs;
        // A null QVariant is bound as SQL NULL. Groups 3 and 4 get no guarantor, and only group 2
        // gets a number and an amount.
        const QVariant none;
        db().exec(insert, {member, guarantor, 1, none, none, none, none, u"garante"_qs});
        db().exec(insert, {member, guarantor, 2, 77, 150000, none, none, u"caución"_qs});
        db().exec(insert, {member, none, 3, none, none, none, none, u"hipoteca"_qs});
        db().exec(insert, {member, none, 4, none, none, u"AB123CD"_qs, u"Automóvil"_qs, u"prenda"_qs});
    }

    DataPacket read(const QString& name, const Variant& conditions, const QList<QPair<QString, Variant>>& params = {})
    {
        VariantArray items;
        for (const auto& [param, value] : params)
            items.append(Variant::arrayOf({param, value}));
        ProviderEngine engine(db());
        const ProviderDecl& provider = m_modules->find(u"rdmMDP"_qs).providers().find(name);
        return decodePacket(engine.getRecords(provider, -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// The guarantors' browser narrows by group through the guarantee's alias;
// each row names its member and its guarantor.
TEST_P(GuaranteeListsTest, GuarantorsAndSuretiesAreListedWithTheirMemberAndGuarantor)
{
    const DataPacket rows = read(u"prGarantes"_qs,
                                 Variant::arrayOf({Condition(u"CLI_FZA.FZA_GRP_ID"_qs, VariantArray{1, 2}, 12),
                                                  Condition(u"COD_CLI"_qs, u"A000001"_qs, 1)}));
    EXPECT_EQ(ColumnTexts(rows, u"FZA_GRUPO"_qs), (QStringList{u"Garante"_qs, u"Seguro de caución"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"COD_CLI"_qs), (QStringList{u"A000001"_qs, u"A000001"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"GTE_CUIT"_qs), (QStringList{u"30712345671"_qs, u"30712345671"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"NRO_FZA"_qs), (QStringList{QString(), u"77"_qs}));
    // value(0) gives an empty string when no row came back, so the check fails instead of indexing
    // past the end.
    EXPECT_FALSE(ColumnTexts(rows, u"GARANTE"_qs).value(0).isEmpty());
}

TEST_P(GuaranteeListsTest, SecuredGuaranteesAreListedByTheirGroup)
{
    // The member narrows as a condition and the group as a parameter, so the two requests below
    // differ only in the group's number.
    const Variant firstMember = Variant::arrayOf({Condition(u"COD_CLI"_qs, u"A000001"_qs, 1)});
    const DataPacket vehicles = read(u"prGarantias"_qs, firstMember, {{u"FZA_GRP_ID"_qs, 4}});
    EXPECT_EQ(ColumnTexts(vehicles, u"NOTA"_qs), QStringList{u"prenda"_qs});
    EXPECT_EQ(ColumnTexts(vehicles, u"NRO_DOMINIO"_qs), QStringList{u"AB123CD"_qs});
    EXPECT_EQ(ColumnTexts(vehicles, u"ACTIVO"_qs), QStringList{u"S"_qs});
    const DataPacket mortgages = read(u"prGarantias"_qs, firstMember, {{u"FZA_GRP_ID"_qs, 3}});
    EXPECT_EQ(ColumnTexts(mortgages, u"NOTA"_qs), QStringList{u"hipoteca"_qs});
    // This mortgage was stored without a guarantor, so the name can only be the member's.
    EXPECT_EQ(ColumnTexts(mortgages, u"RZ_SOC"_qs), QStringList{u"Pérez Juan Carlos"_qs});
}

INSTANTIATE_TEST_SUITE_P(Backends, GuaranteeListsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GuaranteeListProvidersTests

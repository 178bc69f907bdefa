/*
 * Checks the lookup lists that the rdmMDL module declares, first by their declarations and then by
 * the rows they return. The first two tests read the provider catalog without a database. The
 * others run on a migrated core schema, once per backend, and send a provider through
 * ProviderEngine to decode the packet it returns. Expected counts come partly from SQL run on the
 * same database and partly from fixed numbers, so the tests depend on the rows that the migration
 * leaves.
 */
#include "server/RdmMDL.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/CoreSchema.h"
#include "server/Session.h"
#include "server/ProviderDecl.h"
#include "server/ServerModules.h"
#include "server/core/LookupProviders.h"

#include <gtest/gtest.h>

namespace RdmMDLTests {

// The lookup lists are read, never written, and a list is either served or
// pending, never both.
TEST(RdmMDL, ServesReadOnlyLists)
{
    // The modules object owns the catalog that the next line keeps as a reference, so it has to
    // live until the end of the test.
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    const ProviderCatalog& providers = modules->find(u"rdmMDL"_qs).providers();
    const QStringList served = providers.names();
    // Without this stop an empty catalog would pass, because the loop below would check nothing.
    ASSERT_FALSE(served.isEmpty());
    for (const QString& name : served) {
        SCOPED_TRACE(name.toStdString());
        // A provider names the table it writes to in updateTable; an empty name is what makes the
        // list read-only here.
        EXPECT_TRUE(providers.find(name).updateTable.isEmpty());
    }
}

// A list of users to choose from carries no password nor group data.
TEST(RdmMDL, TheUsersListLeavesOutPasswordsAndGroups)
{
    // The module is built on its own because the declared columns are enough here: no row is read
    // and no session is needed.
    const RdmMDL module;
    QStringList columns;
    for (const auto& column : module.providers().find(u"prUsuarios"_qs).columns)
        columns.append(column.name);
    EXPECT_TRUE(columns.contains(u"USR_NAME"_qs));
    EXPECT_FALSE(columns.contains(u"PSW"_qs));
    EXPECT_FALSE(columns.contains(u"GRUPOS"_qs));
}

class RdmMDLTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, since the migration works on the connection that db()
        // returns.
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    // The rows of a list under its parameters and conditions.
    DataPacket rows(const QString& provider, const VariantArray& params = {}, const VariantArray& conditions = {})
    {
        // Each call builds its own engine and passes no reader to it. Empty params or conditions
        // travel as a null Variant instead of an empty array, so a plain rows(provider) asks for
        // the list unfiltered.
        ProviderEngine engine(db());
        return decodePacket(engine
                                .getRecords(m_modules->find(u"rdmMDL"_qs).providers().find(provider), -1,
                                            params.isEmpty() ? Variant() : Variant(params),
                                            RequestEnvelope(Variant(), conditions.isEmpty() ? Variant()
                                                                                            : Variant(conditions)))
                                .packet);
    }

    // Takes the names from the first level of the packet, in the order of its fields.
    static QStringList fieldNames(const DataPacket& packet)
    {
        QStringList names;
        for (const FieldDesc& field : packet.levels[0].store.fields())
            names.append(field.name);
        return names;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// The lists whose rows the windows read by name carry those columns.
TEST_P(RdmMDLTest, ListsCarryTheColumnsTheirReadersName)
{
    const struct
    {
        QString provider;
        QStringList fields;
    } cases[] = {
        {u"prPlanes"_qs, {u"PLAN_ID"_qs, u"NOMBRE"_qs, u"COD_PLAN"_qs, u"PLANTAL_ID"_qs, u"DESCRIPCION"_qs, u"PREFIJO"_qs}},
        {u"prSexo"_qs, {u"SEXO_ID"_qs, u"SEXO"_qs, u"PER_TIPO_ID"_qs}},
        {u"prPerRelTipo"_qs, {u"PER_RELTIPO_ID"_qs, u"PARENT_ID"_qs, u"PER_RELACION"_qs}},
        {u"prConvTipos"_qs, {u"CONV_TIPO_ID"_qs, u"CONVENIO_TIPO"_qs, u"BZO_ID"_qs}},
        {u"prConvGrupos"_qs, {u"CONVGRUPO_ID"_qs, u"GRUPO"_qs}},
        {u"prConvCateg"_qs, {u"CONV_CATEG_ID"_qs, u"CATEG_NOMBRE"_qs}},
        {u"prConvConvenios"_qs, {u"CONV_REL_ID"_qs, u"CONV_NRO"_qs, u"CONV_DSCR"_qs, u"FEC_INI"_qs, u"FEC_FIN"_qs}},
        {u"prExtFunct"_qs, {u"EXT_FUNC_ID"_qs, u"DESCRIPCION"_qs, u"FUNCION"_qs, u"EXT_FUNC_CATEG_ID"_qs,
                             u"EXT_FUNC_CATEGORIA"_qs}},
        {u"prNivelEstudios"_qs, {u"COD_NIVEL_ESTUD"_qs, u"NIVEL_ESTUDIO"_qs}},
        {u"prCliAdhTipos"_qs, {u"CLI_ADHTIPO_ID"_qs, u"CLI_ADHTIPO"_qs, u"FEC_BASE_FIELD"_qs, u"MESES_VIGENCIA"_qs}},
        {u"prPrtMotivos"_qs, {u"PRT_MOT_ID"_qs, u"MOTIVO"_qs}},
        {u"prTarjetas"_qs, {u"TRJ_ID"_qs, u"TRJ_DESCRIPCION"_qs, u"TARJETA_TIPO"_qs, u"DEFECTO"_qs}},
        {u"prIIBBActividades"_qs, {u"IB_ACTIV_ID"_qs, u"IB_ACTIV_COD"_qs, u"IB_ACTIV"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provider.toStdString());
        const DataPacket packet = rows(c.provider);
        // A list without rows fails as well, so the migrated schema has to fill every list named
        // above.
        EXPECT_GT(packet.levels[0].store.rowCount(), 0);
        const QStringList names = fieldNames(packet);
        // The check is one of containment: a list may carry further columns, but dropping or
        // renaming one named here fails.
        for (const QString& field : c.fields)
            EXPECT_TRUE(names.contains(field)) << field.toStdString();
    }
}

// Windows narrow lists by the qualified names they send, or by the list's
// parameter.
TEST_P(RdmMDLTest, ListsNarrowByTheirConditionsAndParameters)
{
    const auto count = [&](const QString& provider, const QString& field, const Variant& value) {
        return rows(provider, {}, {Condition(field, value, 1)}).levels[0].store.rowCount();
    };
    // The first check compares the list with the table itself; the next one fixes the number at 1,
    // so that two empty results cannot agree by accident.
    EXPECT_EQ(count(u"prExtFunct"_qs, u"EXT_FUNCTIONS.EXT_FUNC_CATEG_ID"_qs, 4),
              db().scalar(u"SELECT COUNT(*) FROM EXT_FUNCTIONS WHERE EXT_FUNC_CATEG_ID = 4"_qs).toInt());
    EXPECT_EQ(count(u"prExtFunct"_qs, u"EXT_FUNCTIONS.EXT_FUNC_CATEG_ID"_qs, 4), 1);
    // The id is looked up through CONV_NRO 1 and then used under two names: qualified as
    // CONV_CONV.CONV_ID for one list, bare as CONV_ID for the other.
    const int payroll = db().scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 1"_qs).toInt();
    EXPECT_EQ(count(u"prConvConvenios"_qs, u"CONV_CONV.CONV_ID"_qs, payroll), 1);
    EXPECT_EQ(count(u"prConvCateg"_qs, u"CONV_ID"_qs, payroll), 3);
    // Zero counts as a value to compare with, not as a missing condition: it gives no rows instead
    // of the whole list.
    EXPECT_EQ(count(u"prPlanes"_qs, u"PLAN_ID"_qs, 0), 0);

    // Here the value goes in as a parameter, a pair of name and value, and not as a condition.
    const auto properties = [&](int kind) {
        return rows(u"prBzoProps"_qs, {Variant::arrayOf({u"BZO_ID"_qs, kind})}).levels[0].store.rowCount();
    };
    EXPECT_EQ(properties(6), db().scalar(u"SELECT COUNT(*) FROM BZO_PROPS WHERE BZO_ID = 6"_qs).toInt());
    EXPECT_EQ(properties(1), 2);
    // An unknown kind gives an empty list and no exception.
    EXPECT_EQ(properties(99), 0);
}

// The scripts and SQL texts of the definition configuration's lists reach
// system administrators only; a clerk, or a read without a session, gets
// the rows with those texts empty.
TEST_P(RdmMDLTest, ScriptsAndQueriesTextsGoOnlyToSystemAdministrators)
{
    // The administrator's check below needs at least one stored query with a text, so one is added
    // here.
    db().exec(u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL) VALUES ('Socios', 'SELECT 1')"_qs);
    SessionUser admin;
    admin.groups = StoredGroupSet({SysAdminGroup});
    SessionUser clerk;
    // The clerk belongs to UserAdminGroup on purpose: managing users is not enough to see these
    // texts.
    clerk.groups = StoredGroupSet({3, UserAdminGroup});
    const struct
    {
        QString provider;
        QString column;
    } lists[] = {{u"prExtFunct"_qs, u"FUNCION"_qs}, {u"prQueries"_qs, u"QRY_SQL"_qs}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.provider.toStdString());
        // Reads the list as the given user, or with no user for nullptr, and returns the texts
        // that are not empty.
        const auto texts = [&](const SessionUser* reader) {
            ProviderEngine engine(db(), nullptr, reader);
            const RecordStore store = decodePacket(engine
                                                       .getRecords(m_modules->find(u"rdmMDL"_qs).providers().find(list.provider),
                                                                   -1, Variant(), RequestEnvelope(Variant(), Variant()))
                                                       .packet)
                                          .levels[0]
                                          .store;
            QStringList values;
            for (int row = 0; row < store.rowCount(); ++row)
                values.append(store.value(row, store.indexOf(list.column)).toString());
            // An empty text equals QString(), so withheld texts drop out and an empty result means
            // that no row showed one.
            values.removeAll(QString());
            return values;
        };
        EXPECT_FALSE(texts(&admin).isEmpty());
        EXPECT_TRUE(texts(&clerk).isEmpty());
        EXPECT_TRUE(texts(nullptr).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RdmMDLTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDLTests

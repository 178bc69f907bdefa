/*
 * Checks the providers behind the settings of voucher definitions: which due date figures are
 * refused or adjusted on saving, who may change a property value, and which definitions the lists
 * return. Writes travel as a ProviderDelta through the engine's applyUpdates, with the acting
 * user's id in the request. A refusal comes back among the result's errors, not as an exception,
 * so the tests compare firstError. Reads go through getRecords and are decoded into a packet.
 */
#include "server/vouchers/DefinitionConfigProviders.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"

namespace DefinitionConfigProvidersTests {

using namespace AppServerTestSupport;

constexpr int Invoice = 1;
constexpr int DebitNote = 2;

class DefinitionConfigProvidersTest : public ClerkSessionTest
{
protected:
    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }
    int user(const char* name)
    {
        return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {QString::fromLatin1(name)}).toInt();
    }
    // An accepted change gives an empty text, so comparing this with an expected message also
    // fails when nothing was refused.
    static QString firstError(const ApplyResult& result)
    {
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }
    // The user id travels in the request and no session is involved; it is what sets the clerk's
    // change apart from the administrator's below.
    ApplyResult apply(const ProviderDecl& target, const ProviderDelta& delta, int userId)
    {
        ProviderEngine engine(db());
        return engine.applyUpdates(target, delta.packet, -1, ApplyRequest{userId, Variant()});
    }
    DataPacket read(const ProviderDecl& target, const Variant& params, const Variant& conditions = Variant())
    {
        ProviderEngine engine(db());
        return decodePacket(engine.getRecords(target, -1, params, RequestEnvelope(Variant(), conditions)).packet);
    }

    // A new configuration of the debit note with the values given.
    ApplyResult insertConfig(const Values& changes)
    {
        // Defaults that pass the server's checks once a valid day is given, so a refused case can
        // be put down to the values it adds.
        Values values{{u"CBTEDEF_CONFIG_ID"_qs, -1},     {u"CBTEDEF_ID"_qs, DebitNote},
                      {u"VENC1_ULT_DIA_MES"_qs, u"N"_qs}, {u"VENC1_MES"_qs, 0},
                      {u"VENC_DIA_HABIL"_qs, u"N"_qs},    {u"VENC_DIA_BANC_HABIL"_qs, u"N"_qs}};
        // The case's values have to win over the defaults: the last-day case sends
        // VENC1_ULT_DIA_MES as S where the default is N.
        values += changes;
        ProviderDelta delta(config());
        delta.add(0, rsInserted, values);
        return apply(config(), delta, user("admin"));
    }
    const ProviderDecl& config() { return provider(u"rdmMDG"_qs, u"prCbteDefConfig"_qs); }
    int configs() { return db().scalar(u"SELECT COUNT(*) FROM CBTEDEF_CONFIG"_qs).toInt(); }
};

// The configuration's figures the server checks itself.
TEST_P(DefinitionConfigProvidersTest, TheServerChecksTheDueDateFigures)
{
    // Any function of this category will do; the accepted configuration below needs one for its
    // second due date.
    const int function = db().scalar(u"SELECT MIN(EXT_FUNC_ID) FROM EXT_FUNCTIONS WHERE EXT_FUNC_CATEG_ID = 5"_qs).toInt();
    ASSERT_GT(function, 0);
    // The demo may already hold configurations, so the counts below are compared with this one and
    // not with zero.
    const int before = configs();
    // The figures sit right at the limits: 32 is one above the highest day, -1 one below the
    // fewest days, and 1 day is enough to require a function.
    const struct
    {
        const char* what;
        Values values;
        QString message;
    } refused[] = {
        {"day 32", {{u"VENC1_DIA_NRO"_qs, 32}},
         u"El Día de Primer Vencimiento debe ser un valor comprendido entre 0 y 31."_qs},
        {"negative days", {{u"VENC2_NRO_DIAS"_qs, -1}},
         u"El N° de Días para el segundo vencimiento debe ser mayor o igual a 0."_qs},
        {"a second due date without its function", {{u"VENC2_NRO_DIAS"_qs, 1}},
         u"Debe seleccionar una función para el cálculo del importe del segundo vencimiento."_qs},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstError(insertConfig(c.values)), c.message);
        EXPECT_EQ(configs(), before);
    }
    // The last day of the month names no day.
    const ApplyResult saved = insertConfig({{u"VENC1_ULT_DIA_MES"_qs, u"S"_qs}, {u"VENC1_DIA_NRO"_qs, 12},
                                            {u"VENC2_NRO_DIAS"_qs, 10}, {u"VENC2_IMP_EXT_FUNC_ID"_qs, function}});
    ASSERT_TRUE(saved.errors.isEmpty()) << firstError(saved).toStdString();
    // Sent as 12 and stored as 0: with VENC1_ULT_DIA_MES set to S the server clears the day
    // instead of refusing it.
    EXPECT_EQ(db().scalar(u"SELECT VENC1_DIA_NRO FROM CBTEDEF_CONFIG WHERE CBTEDEF_ID = ?"_qs, {DebitNote}).toInt(), 0);
    // One configuration per definition.
    EXPECT_FALSE(firstError(insertConfig({{u"VENC1_DIA_NRO"_qs, 31}})).isEmpty());
    // Two inserts but one new row. Day 31 is within the range, so the second was refused for the
    // configuration already there.
    EXPECT_EQ(configs(), before + 1);
}

// The property values are an administrator's to change, however they arrive.
TEST_P(DefinitionConfigProvidersTest, OnlyAnAdministratorChangesPropertyValues)
{
    const ProviderDecl& values = provider(u"rdmMDQ"_qs, u"prBzoPropDefEdit"_qs);
    const int row = db().scalar(u"SELECT MIN(BZOPROPDEF_ID) FROM BZO_PROP_DEF WHERE ID = ? AND BZO_ID = 6"_qs,
                                {Invoice})
                        .toInt();
    // A change is a pair of rows in the delta: first the stored values as the original, then the
    // key with the new value.
    const auto change = [&](int userId, const QString& value) {
        ProviderDelta delta(values);
        delta.add(0, rsOriginal, StoredValues(db(), values, u"BZOPROPDEF_ID"_qs, row));
        delta.add(0, rsModified, {{u"BZOPROPDEF_ID"_qs, row}, {u"VALOR"_qs, value}});
        return apply(values, delta, userId);
    };
    // The two users send different texts, so the Y read back at the end can only come from the
    // administrator's change.
    EXPECT_EQ(firstError(change(user("cajero"), u"X"_qs)), u"No tiene permiso para efectuar esta operación."_qs);
    EXPECT_TRUE(change(user("admin"), u"Y"_qs).errors.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT VALOR FROM BZO_PROP_DEF WHERE BZOPROPDEF_ID = ?"_qs, {row}).toString(), u"Y"_qs);
}

// The lists of the configuration windows: every definition, the configured
// ones with what they name, and those that carry an obligation.
TEST_P(DefinitionConfigProvidersTest, TheListsNameTheDefinitions)
{
    const DataPacket all = read(provider(u"rdmMDQ"_qs, u"prVw_CbteDef"_qs), Variant());
    EXPECT_EQ(all.levels[0].store.rowCount(), db().scalar(u"SELECT COUNT(*) FROM CBTE_DEF"_qs).toInt());
    // The entity goes in as a parameter and the definition as a condition, which narrows the list
    // to the invoice's row.
    const DataPacket configured =
        read(provider(u"rdmMDG"_qs, u"prCbteDefConfigs"_qs), Variant(VariantArray{Variant::arrayOf({u"BZO_ID"_qs, 1})}),
             Variant::arrayOf({Condition(u"CBTEDEF_ID"_qs, Invoice, 1)}));
    // Stops the test unless there is exactly one row, since front() below needs a first element.
    ASSERT_EQ(configured.levels[0].store.rowCount(), 1);
    EXPECT_EQ(ColumnTexts(configured, u"OBJ_NAME"_qs), QStringList{u"Clientes"_qs});
    EXPECT_FALSE(ColumnTexts(configured, u"IMP_DESCRIPCION"_qs).front().isEmpty());
    EXPECT_FALSE(ColumnTexts(configured, u"PUNIT_TASA_DSCR"_qs).front().isEmpty());
    // Among the entity's active definitions, 1 must be listed and 4 must not; the rest of the list
    // is left open.
    const DataPacket owed = read(provider(u"rdmMDL"_qs, u"prCbteDefOblig"_qs),
                                 Variant(VariantArray{Variant::arrayOf({u"BZO_ID"_qs, 1})}),
                                 Variant::arrayOf({Condition(u"ACTIVO"_qs, u"S"_qs, 1)}));
    EXPECT_TRUE(ColumnTexts(owed, u"CBTEDEF_ID"_qs).contains(u"1"_qs));
    EXPECT_FALSE(ColumnTexts(owed, u"CBTEDEF_ID"_qs).contains(u"4"_qs));
}

INSTANTIATE_TEST_SUITE_P(Backends, DefinitionConfigProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DefinitionConfigProvidersTests

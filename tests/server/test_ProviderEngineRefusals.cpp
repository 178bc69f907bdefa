#include "server/ProviderEngine.h"

#include "AppServerTestSupport.h"
#include "packet/PacketCodec.h"
#include "server/ProviderError.h"
#include "server/RecordsRequest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"

#include <QTemporaryDir>

namespace ProviderEngineRefusalsTests {

using AppServerTestSupport::ProviderDelta;

class ProviderEngineRefusals : public StorageTest
{
protected:
    ProviderEngineRefusals() : m_providers(MakeTestProviders()) {}

    QString searchError(const QString& field, const Variant& value, int op)
    {
        try {
            ProviderEngine(db()).getRecords(*m_providers.clients, -1, Variant(),
                                            RequestEnvelope(Variant(), Variant::arrayOf({Condition(field, value, op)})));
        } catch (const EProviderError& error) {
            return error.message();
        }
        return QString();
    }

    TestProviders m_providers;
};

TEST_P(ProviderEngineRefusals, SearchTextsTheFieldCannotHoldAreRefusedNamingIt)
{
    const QString fits(60, u'a');
    EXPECT_EQ(searchError(u"NOMBRE"_qs, fits, opEqual), QString());
    EXPECT_EQ(searchError(u"NOMBRE"_qs, Variant::arrayOf({u"Oso"_qs, fits}), opInList), QString());
    EXPECT_EQ(searchError(u"NOMBRE"_qs, fits + u" y algo más"_qs, opAllWords), QString());
    const struct {
        const char* name;
        QString field;
        Variant value;
        int op;
        QString message;
    } cases[] = {
        {"longer than the field", u"NOMBRE"_qs, fits + u'a', opContains,
         u"El texto buscado en \"Nombre\" tiene 61 caracteres; el campo admite hasta 60."_qs},
        {"beyond the pattern limit", u"CATEGORIA"_qs, QString(9000, u'1'), opContains,
         u"El texto buscado en \"CATEGORIA\" tiene 9000 caracteres; el campo admite hasta 8000."_qs},
        {"a NUL", u"NOMBRE"_qs, u"Os\0o"_qs, opStartsWith,
         u"El texto buscado en \"Nombre\" contiene un carácter nulo."_qs},
        {"a NUL in a list", u"NOMBRE"_qs, Variant::arrayOf({u"Oso"_qs, u"\0"_qs}), opInList,
         u"El texto buscado en \"Nombre\" contiene un carácter nulo."_qs},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(searchError(item.field, item.value, item.op), item.message);
    }
}

// A column the delta of an insert does not carry takes its default.
TEST_P(ProviderEngineRefusals, AnInsertWithoutAColumnStoresItsDefault)
{
    db().exec(u"CREATE TABLE CON_DEFECTO (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20), ESTADO VARCHAR(1) DEFAULT 'A' "
              "NOT NULL)"_qs);
    ProviderDecl withDefault;
    withDefault.name = u"prConDefecto"_qs;
    withDefault.from = u"CON_DEFECTO d"_qs;
    withDefault.updateTable = u"CON_DEFECTO"_qs;
    for (const char* name : {"ID", "NOMBRE", "ESTADO"}) {
        ProviderColumn column;
        column.name = QString::fromLatin1(name);
        column.expression = u"d."_qs + column.name;
        column.table = withDefault.updateTable;
        column.type = column.name == u"ID" ? ftInteger : ftString;
        column.size = 20;
        column.key = column.name == u"ID";
        withDefault.columns.append(column);
    }
    // The client's dataset knows only the first two fields.
    ProviderDecl clientFields = withDefault;
    clientFields.columns.removeLast();
    ProviderDelta delta(clientFields);
    delta.add(0, rsInserted, {{u"ID"_qs, 1}, {u"NOMBRE"_qs, u"Uno"_qs}});
    delta.add(0, rsInserted, {{u"ID"_qs, 2}, {u"NOMBRE"_qs, Variant::null()}});
    const ApplyResult result = ProviderEngine(db()).applyUpdates(withDefault, delta.packet, -1, {});
    ASSERT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CON_DEFECTO WHERE ESTADO = 'A'"_qs).toInt(), 2);
    // A field the delta carries as null stays null.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CON_DEFECTO WHERE NOMBRE IS NULL"_qs).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderEngineRefusals, testing::ValuesIn(TestBackends()), BackendName);

// SQLite has one writer: a save that finds another one holding it past the
// busy time-out is refused and writes nothing.
TEST(ProviderEngineBusy, ASaveBlockedByALongSaveIsRefusedWithNothingWritten)
{
    ScratchDatabase scratch(SqlBackend::SQLite);
    DatabaseSettings settings = scratch.settings();
    settings.busyTimeoutMs = 50;
    Database blocked(settings);
    const TestProviders providers = MakeTestProviders();
    const int before = scratch.database().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt();
    ProviderDelta delta(*providers.clients);
    delta.add(0, rsInserted, {{u"CLI_ID"_qs, -1}, {u"NOMBRE"_qs, u"Esperado"_qs}});
    QString message;
    scratch.database().writeTransaction([&] {
        scratch.database().exec(u"UPDATE PRUEBA_CLIENTES SET CATEGORIA = CATEGORIA"_qs);
        try {
            ProviderEngine(blocked).applyUpdates(*providers.clients, delta.packet, -1, {});
        } catch (const EProviderError& error) {
            message = error.message();
        }
    });
    EXPECT_EQ(message, u"El servidor está ocupado grabando otra operación; intente nuevamente."_qs);
    EXPECT_EQ(scratch.database().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt(), before);
    // Once the long save is over, the same save goes through.
    EXPECT_TRUE(ProviderEngine(blocked).applyUpdates(*providers.clients, delta.packet, -1, {}).errors.isEmpty());
    EXPECT_EQ(scratch.database().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt(), before + 1);
}

} // namespace ProviderEngineRefusalsTests

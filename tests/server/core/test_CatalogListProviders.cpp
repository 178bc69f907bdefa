/*
 * Checks the catalog lists on each test backend: every list is registered in its module and can be
 * read, rows tied on their sort value come in key order, and a row still in use survives a delete.
 * The parameterized tests read through list(), which runs a ProviderEngine on the migrated
 * database and decodes its packet, so no login takes part. The CatalogReferences test needs no
 * database: it compares only table declarations, on which the refusal to delete depends.
 */
#include "server/core/CatalogListProviders.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "ProviderTestSupport.h"
#include "packet/VariantCodec.h"
#include "server/AppServerModules.h"
#include "packet/ApplyResult.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"
#include "server/Migrations.h"
#include "server/ServerMigrations.h"
#include "server/ServerModules.h"
#include "server/TableDecl.h"
#include "server/core/PcAssignmentProviders.h"

#include <QHash>

namespace CatalogListProvidersTests {

using namespace AppServerTestSupport;

class CatalogListProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because MigrateCore works on the db() that the base class
        // provides.
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // Params holds name and value pairs. Without the argument an empty array is sent, which is how
    // the localities and deletion tests read their lists.
    DataPacket list(const ProviderDecl& provider, const VariantArray& params = {})
    {
        ProviderEngine engine(db());
        return decodePacket(engine.getRecords(provider, -1, Variant(params), RequestEnvelope(Variant(), Variant(), Variant()))
                                .packet);
    }
};

// Every list reads on either database, each from the module its window asks.
TEST_P(CatalogListProvidersTest, EveryListIsServedByItsModuleAndReads)
{
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    // Pairs each module with the function that declares its lists, so a provider added to one of
    // these functions is covered without touching the test.
    const struct
    {
        const char* module;
        QList<std::shared_ptr<const ProviderDecl>> providers;
    } served[]{
        {"rdmMDG", CatalogListProviders()},
        {"rdmMDP", PersonCatalogListProviders()},
        {"rdmMDA", ArticleCatalogListProviders()},
        {"rdmMDQ", PcAssignmentProviders()},
    };
    for (const auto& each : served) {
        const ProviderCatalog& catalog = modules->find(QString::fromLatin1(each.module)).providers();
        for (const auto& provider : each.providers) {
            SCOPED_TRACE(provider->name.toStdString());
            // The read below uses the declaration itself, not the module's catalog. Without this
            // check, a list that its module does not register would still pass.
            ASSERT_TRUE(catalog.contains(provider->name));
            VariantArray params;
            // Gives every declared parameter a value: 3 for ART_GRP_ID, 6 for any other. The rows
            // are not examined, only that the query runs on this backend.
            for (const ProviderParamDecl& param : provider->params)
                params.append(Variant::arrayOf({param.name, param.name == u"ART_GRP_ID" ? 3 : 6}));
            EXPECT_NO_THROW(list(*provider, params));
        }
    }
}

TEST_P(CatalogListProvidersTest, LocalitiesSharingAPostalCodeComeInTheOrderOfTheirKeys)
{
    const int province = db().scalar(u"SELECT MIN(PCIA_ID) FROM PROVINCIAS"_qs).toInt();
    // The keys follow the insertion order, which is deliberately not alphabetical: sorting by name
    // would give Alfa, Medio, Zeta and fail the comparison below.
    for (const QString& name : {u"Zeta"_qs, u"Alfa"_qs, u"Medio"_qs})
        db().exec(u"INSERT INTO LOCALIDADES (CP, LOCALIDAD, PCIA_ID) VALUES ('9999', ?, ?)"_qs, {name, province});
    std::shared_ptr<const ProviderDecl> localities;
    // Copying the shared pointer keeps the declaration alive after the temporary list returned by
    // CatalogListProviders() is gone.
    for (const auto& provider : CatalogListProviders())
        if (provider->name == u"prLocalidades")
            localities = provider;
    ASSERT_TRUE(localities);
    const DataPacket packet = list(*localities);
    const RecordStore& rows = packet.levels[0].store;
    QStringList names;
    // The other localities are filtered out, but the names must then match exactly, so the
    // migrated data may hold no other row with this postal code.
    for (RecordStore::RowId row = 0; row < RecordStore::RowId(rows.rowCount()); ++row)
        if (rows.value(row, rows.indexOf(u"CP"_qs)).toString() == u"9999")
            names << rows.value(row, rows.indexOf(u"LOCALIDAD"_qs)).toString();
    EXPECT_EQ(names, (QStringList{u"Zeta"_qs, u"Alfa"_qs, u"Medio"_qs}));
}

// A catalog's list refuses to delete a row that a column declaring its
// reference uses: so every column named after a catalog's key declares it.
TEST(CatalogReferences, EveryColumnNamedAfterACatalogsKeyDeclaresItsReference)
{
    // Keyed by upper-case name, as is the lookup below, so a provider may spell its table in
    // another case.
    QHash<QString, const TableDecl*> declared;
    // The callback answers every request with an empty string, since only the declarations are
    // examined and no migration runs.
    const QList<const TableDecl*> tables = ServerMigrations([](const QString&) { return QString(); }).tables();
    for (const TableDecl* table : tables)
        declared.insert(table->name.toUpper(), table);
    QStringList undeclared;
    for (const auto& providers : {CatalogListProviders(), PersonCatalogListProviders(), ArticleCatalogListProviders()})
        for (const auto& provider : providers) {
            // The lookup yields a null pointer when no declared table has the name, and such
            // providers are skipped.
            const TableDecl* catalog = declared.value(provider->updateTable.toUpper());
            // The articles' own list is no catalog: vouchers and plans hold their articles by key.
            if (!catalog || catalog->name == u"ARTICULOS"_qs)
                continue;
            const QString key = catalog->keyColumn().name;
            // The expected text is the table, a space and the key in parentheses: CANALES with key
            // CANAL_ID gives "CANALES (CANAL_ID)". Case is ignored, but different spacing counts
            // as undeclared.
            const QString reference = u"%1 (%2)"_qs.arg(catalog->name, key);
            for (const TableDecl* table : tables)
                for (const TableColumn& column : table->columns)
                    if (table != catalog && column.name.compare(key, Qt::CaseInsensitive) == 0
                        && column.references.compare(reference, Qt::CaseInsensitive) != 0)
                        undeclared.append(u"%1.%2 -> %3"_qs.arg(table->name, column.name, catalog->name));
        }
    // Two providers may update the same table, which would report its columns twice.
    undeclared.removeDuplicates();
    EXPECT_TRUE(undeclared.isEmpty()) << undeclared.join(u"\n"_qs).toStdString();
}

// A channel a client uses and a note class a note uses stay, and the clerk
// is told where they are used.
TEST_P(CatalogListProvidersTest, ACatalogRowInUseIsNotDeleted)
{
    // The new keys are kept as text because they are later compared with the text of the list's
    // key field.
    const QString channel =
        db().insertReturning(u"INSERT INTO CANALES (DESCRIPCION) VALUES ('Canal de prueba')"_qs, {}, u"CANAL_ID"_qs).toString();
    const QString noteClass =
        db().insertReturning(u"INSERT INTO AVISOS_PRIORIDAD (PRIORIDAD) VALUES ('Prioridad de prueba')"_qs, {}, u"AVI_PRI_ID"_qs)
            .toString();
    const int client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    db().exec(u"UPDATE CLIENTES SET CANAL_ID = ? WHERE CLI_ID = ?"_qs, {channel, client});
    db().exec(u"INSERT INTO CLI_NOTAS (CLI_ID, FECHA, NOTA, AVI_PRI_ID) VALUES (?, '2026-05-04 10:00:00.000', 'Llamar', ?)"_qs,
              {client, noteClass});
    const struct
    {
        const char16_t* provider;
        const char16_t* table;
        const char16_t* key;
        const char16_t* name;
        QString id;
        const char16_t* usedIn;
    } cases[] = {
        {u"prCanales", u"CANALES", u"CANAL_ID", u"DESCRIPCION", channel, u"CLIENTES"},
        {u"prAvisosPrioridad", u"AVISOS_PRIORIDAD", u"AVI_PRI_ID", u"PRIORIDAD", noteClass, u"CLI_NOTAS"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<const ProviderDecl> provider;
        for (const auto& each : CatalogListProviders())
            if (each->name == QString::fromUtf16(c.provider))
                provider = each;
        ASSERT_TRUE(provider);
        const QString table = QString::fromUtf16(c.table), key = QString::fromUtf16(c.key);
        // Table and column names cannot be bound as parameters, so they are spliced in from the
        // fixed cases above; only the key is bound.
        const QString name =
            db().scalar(u"SELECT %1 FROM %2 WHERE %3 = ?"_qs.arg(QString::fromUtf16(c.name), table, key), {c.id}).toString();
        // The row as the list read it: a deletion carries every value read.
        const DataPacket read = list(*provider);
        const RecordStore& rows = read.levels[0].store;
        // Stays at -1 when the list lacks the row, which the assertion below catches before the
        // index is used.
        int at = -1;
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.value(RecordStore::RowId(row), rows.indexOf(key)).toString() == c.id)
                at = row;
        ASSERT_GE(at, 0);
        ProviderDelta removal(*provider);
        removal.add(0, rsDeleted, ReadValues(rows, RecordStore::RowId(at)));
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(*provider, removal.packet, -1, ApplyRequest{1, Variant()});
        ASSERT_EQ(result.errors.size(), 1) << table.toStdString();
        // The message names the row by its description and then the table using it, for the first
        // case: No se puede eliminar "Canal de prueba": está en uso en CLIENTES. The name is
        // trimmed to match.
        EXPECT_EQ(result.errors[0].message.toStdString(),
                  u"No se puede eliminar \"%1\": está en uso en %2."_qs.arg(name.trimmed(), QString::fromUtf16(c.usedIn))
                      .toStdString());
        // An error alone does not prove that the row stayed, so the table is counted as well.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {c.id}).toInt(), 1);
    }
}

// Runs each TEST_P once per backend; the plain TEST above runs once.
INSTANTIATE_TEST_SUITE_P(Backends, CatalogListProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CatalogListProvidersTests

/*
 * Checks that the documents provider lists only the documents of one owner, which is identified by
 * BZO_ID and ID together, each with the kind its file type belongs to. Documents are inserted
 * straight into the table, then requested through the provider engine and decoded from its packet.
 */
#include "server/core/BzoDocumentsProvider.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/CompresionFunciones.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"
#include "server/ServerModules.h"

namespace BzoDocumentsProviderTests {

using namespace AppServerTestSupport;

class BzoDocumentsProviderTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // The type's id is found by its name, so the name must exist in FILE_TIPOS: otherwise the
    // SELECT gives no row and nothing is inserted. The highest id is then that of the row just
    // added, as nothing else inserts meanwhile.
    int insertDocument(int bzoId, int id, const QString& type, const QString& extension)
    {
        db().exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, FILE_TIPO_ID, IS_COMPRESSED, "
                  "EXTENSION) SELECT ?, ?, ?, ?, FILE_TIPO_ID, 'S', ? FROM FILE_TIPOS WHERE FILETIPO = ?"_qs,
                  {bzoId, id, TCompresionFunciones::Comprimir("contenido"), type, extension, type});
        return db().scalar(u"SELECT MAX(DOC_FILE_ID) FROM BZO_DOC_FILES"_qs).toInt();
    }

    // Sends both halves of the owner's key as name and value pairs and returns the rows of the
    // packet's first level.
    RecordStore documents(int bzoId, int id)
    {
        ProviderEngine engine(db());
        const ProviderCatalog& providers = m_modules->find(u"rdmMDG"_qs).providers();
        const VariantArray params{Variant::arrayOf({u"BZO_ID"_qs, bzoId}), Variant::arrayOf({u"ID"_qs, id})};
        return decodePacket(engine
                                .getRecords(providers.find(u"prBzoDocumentos"_qs), -1, Variant(params),
                                            RequestEnvelope(Variant(), Variant(), Variant()))
                                .packet)
            .levels[0]
            .store;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

TEST_P(BzoDocumentsProviderTest, ListsTheOwnersDocumentsWithTheirTypeKind)
{
    const int photo = insertDocument(1, 77, u"Foto"_qs, u"jpg"_qs);
    const int receipt = insertDocument(1, 77, u"Recibo de sueldo"_qs, u"pdf"_qs);
    // These two share only half of the key with the owner requested, so a filter on just one
    // column would return three rows instead of two.
    insertDocument(1, 78, u"Foto"_qs, u"jpg"_qs);
    insertDocument(20, 77, u"Foto"_qs, u"jpg"_qs);

    const RecordStore store = documents(1, 77);
    ASSERT_EQ(store.rowCount(), 2);
    // Keyed by document id, so the check doesn't depend on the order of the rows.
    QHash<int, QPair<int, QString>> kinds;
    for (int row = 0; row < store.rowCount(); ++row) {
        const auto at = [&](const char16_t* name) {
            return store.value(RecordStore::RowId(row), store.indexOf(QString::fromUtf16(name)));
        };
        kinds.insert(at(u"DOC_FILE_ID").toInt(), {at(u"PARENT_ID").toInt(), at(u"FILETIPO").toString()});
        // The listing must bring IMAGEN empty although each document has content stored.
        EXPECT_TRUE(at(u"IMAGEN").isNull());
    }
    EXPECT_EQ(kinds.value(photo), qMakePair(2, u"Foto"_qs));
    EXPECT_EQ(kinds.value(receipt), qMakePair(1, u"Recibo de sueldo"_qs));
    EXPECT_EQ(documents(1, 0).rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, BzoDocumentsProviderTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace BzoDocumentsProviderTests

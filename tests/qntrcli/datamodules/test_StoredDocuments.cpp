/*
 * Takes a document through compression on the server and back into a temporary file on the client.
 * TMDG asks for the compression and then fetches the row; TDoc writes its blob out through a data
 * source. The dataset is opened after the compression, since it has to show the compressed row.
 */
#include "qntrcli/core/uDoc.h"

#include "InProcessServerFixture.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDG.h"

#include <QFileInfo>

namespace StoredDocumentsTest {

class StoredDocuments : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // Repeated here for a test that an ASSERT ends before its own cleanup.
        TDoc::CleanUp();
        mdg.reset();
        InProcessServerFixture::TearDown();
    }

    std::unique_ptr<TMDG> mdg;
};

// A document stored as it came, compressed by the server, reads back on the
// client as the original bytes, in a file that goes with the cleanup.
TEST_F(StoredDocuments, ADocumentCompressedByTheServerOpensAsTheOriginal)
{
    QByteArray original("%PDF-1.4 acta de asamblea\n\0\x02\xfe", 31);
    original += QByteArray(200000, 'z');
    exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, IS_COMPRESSED, EXTENSION) VALUES (1, 7, ?, 'N', 'pdf')"_qs,
         {original});
    const int document = scalar(u"SELECT MAX(DOC_FILE_ID) FROM BZO_DOC_FILES"_qs).toInt();
    mdg->CompressBzoDoc(document);

    mdg->tbBzoDocumento->Params().ParamByName(u"DOC_FILE_ID"_qs).SetAsInteger(document);
    mdg->tbBzoDocumento->Open();
    ASSERT_EQ(mdg->tbBzoDocumento->RecordCount(), 1);
    EXPECT_EQ(mdg->tbBzoDocumento->FieldByName(u"IS_COMPRESSED"_qs)->AsString(), u"S"_qs);
    // If the stored bytes were still the original ones, the comparison below would not prove any
    // decompression.
    EXPECT_NE(mdg->tbBzoDocumento->FieldByName(u"DOCUMENTO"_qs)->AsBytes(), original);
    TDataSource source;
    source.SetDataSet(mdg->tbBzoDocumento);
    QString name;
    TDoc::BlobToTempFile(u"EXTENSION"_qs, u"DOCUMENTO"_qs, name, &source);
    EXPECT_EQ(QFileInfo(name).absolutePath(), TDoc::TempFolder());
    // In Qt's permission bits 0x0700 is read, write and execute for the user; group and others get
    // nothing.
    EXPECT_EQ(int(QFileInfo(TDoc::TempFolder()).permissions() & 0x0777), 0x0700);
    {
        // The block closes the file before CleanUp() has to delete it.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), original);
    }
    TDoc::CleanUp();
    EXPECT_FALSE(QFileInfo::exists(name));
}

} // namespace StoredDocumentsTest
